/*
 * Drives the privacy popup and the consent form frame by frame and checks when the game pauses and
 * when ads are started. The consent service is a sandbox told which region to act as, and the ads
 * are a backend that only counts. Time scale, preferences, data path and ads backend are
 * process-wide, so the fixture installs its own before each test and detaches all but the path
 * afterwards. Sandbox results reach the game through a queue that Run empties before each world
 * tick.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>

#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs_store.h"
#include "game/analytics/Analytics.h"
#include "game/base/AdsCalls.h"
#include "game/base/PrefsKeys.h"
#include "game/consent/UmpManager.h"
#include "game/screens/PrivacyStatus.h"
#include "sdk/consent/consent_sandbox.h"
#include "sdk/core/main_thread_queue.h"

namespace {

namespace fs = std::filesystem;
using Quillmoth::Core::PrivacyStatus;

// Counts the ad starts the consent flow asks for.
class CountingAds final : public AdsCalls::Backend {
  public:
    // Counts every request, repeated ones included, so tests can tell a second start from the
    // first.
    int initializeCalls = 0;
    bool Exists() override { return true; }
    void Initialize() override { ++initializeCalls; }
    bool IsInitialized() override { return initializeCalls > 0; }
    bool IsInterstitialAvailable() override { return false; }
    void ShowInterstitial() override {}
    void ShowBanner() override {}
    bool CanShowAppOpen() override { return false; }
    void ShowAppOpen() override {}
};

class ConsentTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(dataDir_);
        engine::Application::SetPersistentDataPath(dataDir_);
        engine::Prefs::Use(store_.get());
        AdsCalls::UseBackend(&ads_);
        engine::Time::SetTimeScale(1);
    }
    // The backend and the store are members of the fixture, so the global pointers to them are
    // dropped before they are destroyed. The error code overload keeps a failed directory removal
    // from throwing.
    void TearDown() override {
        engine::Time::SetTimeScale(1);
        AdsCalls::UseBackend(nullptr);
        engine::Prefs::Use(nullptr);
        std::error_code ec;
        fs::remove_all(dataDir_, ec);
    }
    // Write any stored answer before calling this: the tests read it back straight after
    // construction.
    std::unique_ptr<sdk::ConsentSandbox> MakeConsent(sdk::DebugGeography where) {
        sdk::ConsentSandboxSettings settings;
        settings.debugGeography = where;
        sdk::SandboxOptions options;
        options.mainThread = &queue_;
        return std::make_unique<sdk::ConsentSandbox>(settings, options);
    }
    UmpManager* MakeUmp(sdk::ConsentSandbox& consent) {
        auto* ump = world_.CreateObject("Consent")->AddComponent<UmpManager>();
        ump->consent = &consent;
        // Remembered so that Run can wait for it. The pointer does not own the sandbox, so clear
        // it if the sandbox goes away before a later Run.
        consent_ = &consent;
        return ump;
    }
    void Run(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += 1.0 / 60) {
            // The order makes timing repeatable: wait for the sandbox to finish its work, deliver
            // the callbacks it queued, then tick, so a result is seen in the same frame rather
            // than at a random later one.
            if (consent_) consent_->WaitIdle();
            queue_.RunPending();
            world_.Tick(1.0 / 60);
        }
    }

    // Process id and test name keep tests running side by side out of each other's files.
    fs::path dataDir_ = fs::temp_directory_path() /
                        ("tidyvale-consent-" + std::to_string(::getpid()) + "-" +
                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Each test gets a new fixture and so an empty store, which is what makes it a first launch
    // unless it sets preferences itself.
    std::unique_ptr<engine::PrefsStore> store_ = engine::PrefsStore::OpenInMemory();
    engine::World world_;
    sdk::MainThreadQueue queue_;
    sdk::ConsentSandbox* consent_ = nullptr;
    CountingAds ads_;
};

TEST_F(ConsentTest, TheFirstLaunchPopupPausesTheGameAfterItsPopInAndAcceptingResumesIt) {
    std::vector<std::string> sent;
    const int client = Analytics::AddClient([&](const Analytics::Event& e) {
        if (e.service == "appmetrica") sent.push_back(e.payload);
    });
    engine::GameObject* popup = world_.CreateObject("PrivacyPopup");
    // Inactive until its panel is assigned; switching it on later is what starts the popup's
    // clock.
    popup->SetActive(false);
    engine::GameObject* panel = world_.CreateObject("Panel", &popup->transform());
    auto* privacy = popup->AddComponent<PrivacyStatus>();
    privacy->privacyPanel = panel;
    world_.Tick(0.01);

    popup->SetActive(true);
    Run(1.2);
    EXPECT_EQ(engine::Time::timeScale(), 1);
    EXPECT_NEAR(panel->transform().localScale().x, 1, 1e-3) << "popped in over 1 s";
    Run(0.1);
    EXPECT_EQ(engine::Time::timeScale(), 0) << "paused 1.25 s after the popup appeared";

    privacy->AcceptPolicy();
    EXPECT_EQ(engine::Time::timeScale(), 1);
    EXPECT_EQ(engine::Prefs::GetInt(PrefsKeys::AcceptPrivacy), 1);
    EXPECT_FALSE(popup->activeSelf());
    EXPECT_EQ(sent, (std::vector<std::string>{R"({"Privacy":{"popup":"shown"}})",
                                              R"({"Privacy":{"popup":"closed"}})"}));

    // The next launch: the popup goes away at once and never pauses the game.
    sent.clear();
    // Switching the same popup on again stands in for a new launch, because the acceptance is now
    // in the preferences. It must hide within this call, before any tick; the two seconds that
    // follow outlast the 1.25 s pause delay.
    popup->SetActive(true);
    EXPECT_FALSE(popup->activeSelf());
    Run(2);
    EXPECT_EQ(engine::Time::timeScale(), 1);
    EXPECT_TRUE(sent.empty());
    // The client's lambda refers to the local list, so it must be removed before the test returns.
    Analytics::RemoveClient(client);
}

TEST_F(ConsentTest, AFormThatIsNeverAnsweredStillStartsTheAds10SecondsAfterItWasShown) {
    engine::Prefs::SetInt(PrefsKeys::AcceptPrivacy, 1);
    // Marks the first run as already past, so loading does not forget stored consent.
    engine::Prefs::SetInt(PrefsKeys::UmpManager, 1);
    auto consent = MakeConsent(sdk::DebugGeography::EEA);
    UmpManager* ump = MakeUmp(*consent);
    Run(2.1);  // the request goes out 2 s after start; the form loads and, accepted, shows
    ASSERT_TRUE(ump->consentForm);
    ASSERT_TRUE(consent->IsFormShowing());
    EXPECT_EQ(ads_.initializeCalls, 0);
    // The checks fall at 11.9 and 12.2 s from the start, on either side of ten seconds after a
    // form shown at about 2 s.
    Run(9.8);
    EXPECT_EQ(ads_.initializeCalls, 0);
    Run(0.3);
    EXPECT_EQ(ads_.initializeCalls, 1) << "the safety start";

    engine::LogCapture log;
    // A late answer asks for the ads again, so the count goes to 2: the safety start does not
    // cancel the normal one.
    consent->Choose(true);
    Run(0.1);
    EXPECT_TRUE(log.Contains("Consent Form Showing"));
    EXPECT_EQ(ads_.initializeCalls, 2) << "the orchestrator itself ignores all but the first";
}

TEST_F(ConsentTest, OutsideConsentRegionsShowingTheFormStartsTheAdsAtOnce) {
    auto consent = MakeConsent(sdk::DebugGeography::NotEEA);
    UmpManager* ump = MakeUmp(*consent);
    Run(2.1);
    EXPECT_FALSE(ump->consentForm);
    // Called directly, with no tick before the check, so the ads must start inside the call
    // itself.
    ump->ShowForm();
    EXPECT_EQ(ads_.initializeCalls, 1);
    EXPECT_FALSE(consent->IsFormShowing());
}

TEST_F(ConsentTest, StoredConsentIsForgottenOnTheFirstRunOnly) {
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // next sandbox is made.
    const auto storeAnswer = [this] {
        std::ofstream(dataDir_ / sdk::kConsentStateFileName)
            << R"({"status": "Obtained", "personalisedAds": true})";
    };
    storeAnswer();
    {
        auto consent = MakeConsent(sdk::DebugGeography::EEA);
        ASSERT_EQ(consent->AdsPersonalisationAccepted(), true);
        MakeUmp(*consent)->LoadUMP();
        // An empty optional means no answer at all, which differs from a stored refusal.
        EXPECT_FALSE(consent->AdsPersonalisationAccepted().has_value());
        EXPECT_EQ(engine::Prefs::GetInt(PrefsKeys::UmpManager), 1);
        // Lets the request started by LoadUMP finish and delivers its callbacks while the sandbox
        // still exists; the block's end destroys it.
        consent->WaitIdle();
        queue_.RunPending();
        consent_ = nullptr;
    }
    // The first load forgot the answer, so it is written again. Only the preference set by that
    // load now differs, and it decides the outcome.
    storeAnswer();
    auto consent = MakeConsent(sdk::DebugGeography::EEA);
    MakeUmp(*consent)->LoadUMP();
    EXPECT_EQ(consent->AdsPersonalisationAccepted(), true) << "a later run keeps the answer";
}

}  // namespace
