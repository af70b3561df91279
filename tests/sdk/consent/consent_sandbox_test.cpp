/*
 * Plays the consent flow through the sandbox: request an update, load a form, show it, choose, and
 * read the status. An answer takes two steps: the sandbox's thread produces it once the manual
 * clock reaches the latency, and then it waits in the main thread queue until the test runs that
 * queue. The user's choice is kept in the data folder, so several sandboxes made in one test act
 * as successive launches of the game.
 */
#include "sdk/consent/consent_sandbox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "engine/core/log.h"
#include "sdk/sdk_test_support.h"

namespace sdk {
namespace {

using sdk_testing::TempDataFolder;

class ConsentSandboxTest : public ::testing::Test {
  protected:
    // Each call builds a new sandbox over the same folder, clock and queue. The default settings
    // name no geography and need no clock movement before an answer. The queue is passed by plain
    // pointer, so a sandbox must not outlive the fixture.
    std::unique_ptr<ConsentSandbox> Make(ConsentSandboxSettings settings = {}) {
        return std::make_unique<ConsentSandbox>(std::move(settings),
                                                SandboxOptions{clock_, &main_});
    }
    // Answers arrive on the main thread: the network thread hands them to the queue.
    void Settle(ConsentSandbox& consent) {
        // This order matters: RunPending runs only what is already queued, so the other way round
        // an answer could be left waiting.
        consent.WaitIdle();
        main_.RunPending();
    }
    // The device id is fixed so that a test can find it again in lastRequest.
    static ConsentRequestParameters Request(DebugGeography geography, bool underAge = false) {
        ConsentRequestParameters p;
        p.tagForUnderAgeOfConsent = underAge;
        p.consentDebugSettings.debugGeography = geography;
        p.consentDebugSettings.testDeviceHashedIds = {"HASHED-TEST-DEVICE"};
        return p;
    }
    // Requests an update and waits for its answer; true when it came without an error.
    bool Update(ConsentSandbox& consent, ConsentRequestParameters parameters) {
        // The callback writes to these locals, so it has to run before this method returns. The
        // separate answered flag tells a missing answer from an error, as both would return false.
        // With a latency set, the clock must be moved first, which this method does not do.
        bool answered = false, ok = false;
        consent.RequestConsentInfoUpdate(parameters, [&](std::optional<FormError> error) {
            answered = true;
            ok = !error;
        });
        Settle(consent);
        EXPECT_TRUE(answered);
        return ok;
    }

    // Holds consent_state.json and ads_sandbox.json. Each test has its own folder, so an answer
    // stored by one is not found by the next.
    TempDataFolder data_;
    std::shared_ptr<ManualClock> clock_ = std::make_shared<ManualClock>();
    MainThreadQueue main_;
};

// One combination of the sandbox's own geography, the geography in the request and the age tag,
// with the status they must lead to. An empty sandbox value leaves the decision to the request.
struct GeographyCase {
    std::optional<DebugGeography> sandbox;
    DebugGeography requested;
    bool underAge;
    ConsentStatus status;
};
// GoogleTest finds this function through the namespace of its argument and uses it to name a
// failing case. A printed -1 means that the sandbox has no geography of its own.
void PrintTo(const GeographyCase& c, std::ostream* out) {
    *out << "sandbox " << (c.sandbox ? static_cast<int>(*c.sandbox) : -1) << ", requested "
         << static_cast<int>(c.requested) << (c.underAge ? ", under age" : "");
}

class ConsentGeographyTest : public ConsentSandboxTest,
                             public ::testing::WithParamInterface<GeographyCase> {};

TEST_P(ConsentGeographyTest, TheStatusFollowsTheDebugGeography) {
    ConsentSandboxSettings settings;
    settings.debugGeography = GetParam().sandbox;
    auto consent = Make(settings);
    // Until the first update is answered the status is Unknown and ads are held back, whatever the
    // geography.
    EXPECT_EQ(consent->GetConsentStatus(), ConsentStatus::Unknown);
    EXPECT_FALSE(consent->CanRequestAds());
    ASSERT_TRUE(Update(*consent, Request(GetParam().requested, GetParam().underAge)));
    ConsentStatus expected = GetParam().status;
    EXPECT_EQ(consent->GetConsentStatus(), expected);
    // A form exists only while consent is still required. None of these cases answers a form, so
    // NotRequired is the only status here that lets ads through.
    EXPECT_EQ(consent->IsConsentFormAvailable(), expected == ConsentStatus::Required);
    EXPECT_EQ(consent->CanRequestAds(), expected == ConsentStatus::NotRequired);
}

// A geography set in the sandbox wins: with NotEEA or Disabled there, a request for EEA still ends
// as NotRequired. Disabled therefore differs from no value, where the same request gives Required.
// In the last case the under-age tag turns EEA into NotRequired.
INSTANTIATE_TEST_SUITE_P(
    Regions, ConsentGeographyTest,
    ::testing::Values(
        GeographyCase{DebugGeography::EEA, DebugGeography::Disabled, false,
                      ConsentStatus::Required},
        GeographyCase{DebugGeography::NotEEA, DebugGeography::EEA, false,
                      ConsentStatus::NotRequired},
        GeographyCase{DebugGeography::Disabled, DebugGeography::EEA, false,
                      ConsentStatus::NotRequired},
        GeographyCase{std::nullopt, DebugGeography::EEA, false, ConsentStatus::Required},
        GeographyCase{std::nullopt, DebugGeography::Disabled, false, ConsentStatus::NotRequired},
        GeographyCase{DebugGeography::EEA, DebugGeography::EEA, true, ConsentStatus::NotRequired}));

TEST_F(ConsentSandboxTest, AnswersComeOnTheMainThreadAfterTheLatency) {
    ConsentSandboxSettings settings;
    settings.latencyMs = 300;
    auto consent = Make(settings);
    // A default-made id belongs to no thread, so it serves as the mark for "not answered yet".
    std::thread::id answeredOn;
    consent->RequestConsentInfoUpdate(Request(DebugGeography::EEA), [&](std::optional<FormError>) {
        answeredOn = std::this_thread::get_id();
    });
    // One millisecond short of the latency of 300, so even a full Settle must bring nothing.
    clock_->Advance(299);
    Settle(*consent);
    EXPECT_EQ(answeredOn, std::thread::id{});
    EXPECT_EQ(consent->GetConsentStatus(), ConsentStatus::Unknown);
    clock_->Advance(1);
    // WaitIdle and RunPending are called apart here, not through Settle, to look at the moment
    // between them: the answer is ready but its callback has not run.
    consent->WaitIdle();
    EXPECT_EQ(answeredOn, std::thread::id{}) << "not before the game runs the queue";
    main_.RunPending();
    EXPECT_EQ(answeredOn, std::this_thread::get_id());
    EXPECT_EQ(consent->lastRequest()->consentDebugSettings.testDeviceHashedIds,
              (std::vector<std::string>{"HASHED-TEST-DEVICE"}));
}

TEST_F(ConsentSandboxTest, AnAnsweredFormIsRememberedAcrossLaunchesUntilReset) {
    {
        // The braces end the first launch: the sandbox is destroyed, so the next one can know the
        // answer only from the data folder.
        auto consent = Make();
        ASSERT_TRUE(Update(*consent, Request(DebugGeography::EEA)));
        std::shared_ptr<ConsentForm> form;
        consent->LoadConsentForm([&](std::shared_ptr<ConsentForm> f, std::optional<FormError> e) {
            EXPECT_FALSE(e);
            form = f;
        });
        Settle(*consent);
        ASSERT_TRUE(form);
        int dismissed = 0;
        form->Show([&](std::optional<FormError> e) {
            EXPECT_FALSE(e);
            ++dismissed;
        });
        EXPECT_TRUE(consent->IsFormShowing());
        // A refusal is an answer too: the status becomes Obtained and ads may be requested, while
        // the refusal itself is kept in AdsPersonalisationAccepted. The form closes at once, but
        // the dismissal callback goes through the queue and needs the Settle below.
        consent->Choose(false);
        EXPECT_FALSE(consent->IsFormShowing());
        Settle(*consent);
        EXPECT_EQ(dismissed, 1);
        EXPECT_EQ(consent->GetConsentStatus(), ConsentStatus::Obtained);
        EXPECT_TRUE(consent->CanRequestAds());
        EXPECT_EQ(consent->AdsPersonalisationAccepted(), false);
    }
    {
        auto secondLaunch = Make();
        EXPECT_EQ(secondLaunch->GetConsentStatus(), ConsentStatus::Obtained);
        // A new update for EEA must not turn a stored answer back into Required, or the player
        // would be asked at every launch.
        ASSERT_TRUE(Update(*secondLaunch, Request(DebugGeography::EEA)));
        EXPECT_EQ(secondLaunch->GetConsentStatus(), ConsentStatus::Obtained);
        // Reset clears the running sandbox at once and the stored answer with it, so the third
        // launch starts as Unknown and its update asks for consent again.
        secondLaunch->Reset();
        EXPECT_EQ(secondLaunch->GetConsentStatus(), ConsentStatus::Unknown);
        EXPECT_FALSE(secondLaunch->CanRequestAds());
        EXPECT_FALSE(secondLaunch->AdsPersonalisationAccepted());
    }
    auto afterReset = Make();
    EXPECT_EQ(afterReset->GetConsentStatus(), ConsentStatus::Unknown);
    ASSERT_TRUE(Update(*afterReset, Request(DebugGeography::EEA)));
    EXPECT_EQ(afterReset->GetConsentStatus(), ConsentStatus::Required);
}

TEST_F(ConsentSandboxTest, LoadAndShowIfRequiredShowsTheFormOnlyWhereConsentIsNeeded) {
    auto consent = Make();
    // Both rounds use the same sandbox. EEA comes last because its round ends with an answer that
    // is kept.
    for (DebugGeography geography : {DebugGeography::NotEEA, DebugGeography::EEA}) {
        ASSERT_TRUE(Update(*consent, Request(geography)));
        int dismissed = 0;
        consent->LoadAndShowConsentFormIfRequired([&](std::optional<FormError> e) {
            EXPECT_FALSE(e);
            ++dismissed;
        });
        Settle(*consent);
        if (geography == DebugGeography::NotEEA) {
            EXPECT_FALSE(consent->IsFormShowing());
            // Where no consent is needed the callback still comes, without a form, so a caller can
            // wait for it in either case.
            EXPECT_EQ(dismissed, 1);
            continue;
        }
        EXPECT_TRUE(consent->IsFormShowing());
        // With a form on screen the callback is held back until the choice is made.
        EXPECT_EQ(dismissed, 0);
        consent->Choose(true);
        Settle(*consent);
        EXPECT_EQ(dismissed, 1);
        EXPECT_EQ(consent->AdsPersonalisationAccepted(), true);
    }
}

TEST_F(ConsentSandboxTest, FailuresReachTheCallerAndChangeNothing) {
    ConsentSandboxSettings settings;
    // A successful update for EEA would give Required, so a status that is still Unknown shows
    // that the failed one changed nothing.
    settings.debugGeography = DebugGeography::EEA;
    settings.updateError = FormError{1, "offline"};
    auto consent = Make(settings);
    EXPECT_FALSE(Update(*consent, Request(DebugGeography::EEA)));
    EXPECT_EQ(consent->GetConsentStatus(), ConsentStatus::Unknown);

    // Returns the code of the error handed over, or 0 if there was none. The check inside demands
    // either a form or an error, not both and not neither.
    auto loadError = [&]() {
        std::optional<FormError> error;
        consent->LoadConsentForm([&](std::shared_ptr<ConsentForm> f, std::optional<FormError> e) {
            EXPECT_EQ(f == nullptr, e.has_value());
            error = e;
        });
        Settle(*consent);
        return error ? error->errorCode : 0;
    };
    // No update has succeeded yet, so there is no form to load.
    EXPECT_EQ(loadError(), consent_error::kNoFormAvailable);

    // The settings are swapped on the running sandbox. Now the update succeeds and only the
    // loading fails, and the code 2 shows that the configured error reaches the caller as it is.
    settings.updateError.reset();
    settings.formLoadError = FormError{2, "form broken"};
    consent->SetSettings(settings);
    ASSERT_TRUE(Update(*consent, Request(DebugGeography::EEA)));
    EXPECT_EQ(loadError(), 2);
}

TEST_F(ConsentSandboxTest, AFormShowsOnce) {
    auto consent = Make();
    ASSERT_TRUE(Update(*consent, Request(DebugGeography::EEA)));
    std::shared_ptr<ConsentForm> form;
    consent->LoadConsentForm(
        [&](std::shared_ptr<ConsentForm> f, std::optional<FormError>) { form = f; });
    Settle(*consent);
    ASSERT_TRUE(form);
    form->Show(nullptr);
    // The choice uses the form up. Showing the same object again must report an error through the
    // queue and put nothing on screen.
    consent->Choose(true);
    std::optional<FormError> second;
    form->Show([&](std::optional<FormError> e) { second = e; });
    Settle(*consent);
    EXPECT_FALSE(consent->IsFormShowing());
    ASSERT_TRUE(second);
    EXPECT_EQ(second->errorCode, consent_error::kFormAlreadyUsed);
}

TEST_F(ConsentSandboxTest, TheSandboxFileChoosesTheGeography) {
    // The file has to exist before FromDataFolder reads it. Its NotEEA overrides the EEA of the
    // request, and its latency of 20 is why the clock is moved by 20 before Settle.
    data_.Write("ads_sandbox.json",
                R"({ "consent": { "debugGeography": "NotEEA", "latencyMs": 20 } })");
    auto consent = ConsentSandbox::FromDataFolder({clock_, &main_});
    consent->RequestConsentInfoUpdate(Request(DebugGeography::EEA), nullptr);
    clock_->Advance(20);
    Settle(*consent);
    EXPECT_EQ(consent->GetConsentStatus(), ConsentStatus::NotRequired);

    // An unknown name leaves the geography unset, and the log gives the file and the path of the
    // field.
    data_.Write("ads_sandbox.json", R"({ "consent": { "debugGeography": "Mars" } })");
    engine::LogCapture log;
    ConsentSandboxSettings s = ConsentSandboxSettings::LoadFromDataFolder();
    EXPECT_FALSE(s.debugGeography);
    EXPECT_TRUE(log.Contains(data_.File("ads_sandbox.json").string() + ": consent.debugGeography"))
        << log.Joined();
}

TEST_F(ConsentSandboxTest, ABrokenStoredConsentIsNamedAndIgnored) {
    // Written before the sandbox is made, as if left by an earlier launch. Unreadable content
    // counts as no stored answer, so the status starts as Unknown.
    data_.Write("consent_state.json", "{ not json");
    engine::LogCapture log;
    auto consent = Make();
    EXPECT_EQ(consent->GetConsentStatus(), ConsentStatus::Unknown);
    EXPECT_TRUE(log.Contains(data_.File("consent_state.json").string())) << log.Joined();
}

}  // namespace
}  // namespace sdk
