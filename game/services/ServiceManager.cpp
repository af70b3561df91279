/*
 * Wires the vendor services into the game and stays alive across scenes as the place other code
 * reaches them. Awake connects analytics, review, remote config and ads, and installs static hooks
 * through which other code calls in without holding the manager. Start makes the object persistent
 * and runs StartUp, which ends by showing the privacy popup. The remaining methods serve buttons
 * and scene changes: panels, links, the covered interstitial and the loading steps. The static
 * instance is what the hooks rely on, and OnDestroy takes both down together.
 */
#include "game/services/ServiceManager.h"

#include <cctype>

#include "engine/assets/field_codec.h"
#include "engine/audio/audio_source.h"
#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/platform/open_url.h"
#include "engine/prefs/prefs_store.h"
#include "engine/tween/tweens.h"
#include "game/ads/AdsManager.h"
#include "game/ads/AdsServiceLinks.h"
#include "game/ads/AdsSetup.h"
#include "game/ads/FirebaseRemoteConfig.h"
#include "game/ads/GameConfigurationManager.h"
#include "game/ads/TestAdOverlay.h"
#include "game/analytics/AdEvents.h"
#include "game/analytics/Analytics.h"
#include "game/analytics/AppmetricaAnalytics.h"
#include "game/analytics/FirebaseAnalyticsManager.h"
#include "game/base/AdsCalls.h"
#include "game/base/PlayerPrefsManager.h"
#include "game/base/PrefsKeys.h"
#include "game/base/ServiceHooks.h"
#include "game/base/SoundAndHaptics.h"
#include "game/base/VendorServices.h"
#include "game/consent/UmpManager.h"
#include "game/hud/UIManager.h"
#include "game/scratch/GameSettings.h"
#include "game/services/AppInfo.h"
#include "game/services/TestReviewDialog.h"
#include "sdk/core/main_thread_queue.h"

namespace Quillmoth::Core {

namespace {
constexpr int kFrameRate = 90;
}

void ServiceManager::Awake() {
    // Set on waking, so the splash scene's other objects find it in their own Start.
    instance = this;
    // Done at launch, so a game muted in an earlier run is quiet before the settings panel is
    // opened.
    ApplyStoredSoundAndHaptics();
    sdk::SandboxServices& services = VendorServices::Get();
    // Plain pointers: the services stay owned by the VendorServices object and must outlive their
    // users here. The same goes for the review, remote config and ad pointers handed out below.
    Analytics::UseServices(
        {services.firebase.get(), services.appMetrica.get(), services.gameAnalytics.get()});
    googleReview = services.review.get();
    // The sandbox store's review dialog is drawn by the game, over everything else.
    if (!gameObject().GetComponent<TestReviewDialog>())
        gameObject().AddComponent<TestReviewDialog>()->review = services.review.get();
    gameSettings = &GameSettings::Instance();
    // The remote ad delay: fetched once Firebase is ready, handed to the ad orchestrator.
    if (!gameConfigurationManager.Get())
        gameConfigurationManager = gameObject().AddComponent<GameConfigurationManager>();
    // A component already on the object is reused, so a second one is not added beside it.
    auto* remoteConfig = gameObject().GetComponent<FirebaseRemoteConfig>();
    if (!remoteConfig) remoteConfig = gameObject().AddComponent<FirebaseRemoteConfig>();
    // Needs the configuration manager from the step above, since it is passed on as the receiver
    // of the fetched values.
    remoteConfig->Setup(services.remoteConfig.get(), AppInfo::kVersion,
                        gameConfigurationManager.Get());
    InstallHooks();
    // Comes before the ad orchestrator is created, so its reports find the links already set.
    LinkAdReports(services);
    // The ad orchestrator lives as long as the services, from the same splash scene.
    if (!AdsManager::instance) {
        AdsManager* ads = CreateAdsManager(
            world(), {services.max.get(), services.admob.get(), &VendorServices::Config(),
                      VendorServices::Clock(), nullptr});
        // The sandbox networks' ads are drawn by the game, over everything else.
        auto* overlay = ads->gameObject().AddComponent<TestAdOverlay>();
        overlay->surfaces = {&services.max->testAds(), &services.admob->testAds()};
    }
}

void ServiceManager::LinkAdReports(sdk::SandboxServices& services) {
    using Format = AppmetricaAnalytics::AdFormat;
    // Both enumerations list the same kinds in the same order.
    const auto format = [](AdsServiceLinks::AdFormat f) -> Format { return f; };
    AdsServiceLinks::firebase = services.firebase.get();
    AdsServiceLinks::adRevenue = services.adRevenue.get();
    // The analytics call gets the address of the caller's value, so it must not be kept after the
    // call returns.
    AdsServiceLinks::sendRevenueAdmob = [](const sdk::AdMobAdValue& value,
                                           const std::string& adUnit, const std::string& kind) {
        Analytics::SendRevenueAdmob(&value, adUnit, kind);
    };
    AdsServiceLinks::reportRevenueAdmob =
        [format](const sdk::AdMobAdValue& value, AdsServiceLinks::AdFormat kind,
                 const std::string& adUnit, const std::string& placement) {
            AppmetricaAnalytics::ReportRevenue_Admob(&value, format(kind), adUnit, placement);
        };
    AdsServiceLinks::reportRevenueApplovin = [format](const sdk::MaxAdInfo& ad,
                                                      AdsServiceLinks::AdFormat kind,
                                                      const std::string& placement) {
        AppmetricaAnalytics::ReportRevenue_Applovin(&ad, format(kind), placement);
    };
    // Looks up the manager when called, and does nothing if it or the panel has gone.
    AdsServiceLinks::hideLoadingAdsCover = [] {
        if (instance)
            if (engine::GameObject* panel = instance->loadingAdsPanel.Get())
                panel->SetActive(false);
    };
}

void ServiceManager::InstallHooks() {
    // The vendor services answer on the main thread through this queue, paused game or not.
    frameHook_ = world().AddHook(engine::FramePhase::Input, [this] {
        // Unscaled time runs on while PrivacyStatus holds the time scale at 0. On scaled time the
        // vendor clock would stand still until the player accepted the policy.
        VendorServices::FollowGameTime(world().clock().unscaledTime);
        sdk::MainThreadQueue::Shared().RunPending();
    });
    // This hook and those below capture nothing and read instance when called, so they cannot hold
    // on to a destroyed manager; with no instance they do nothing or answer false.
    ServiceHooks::showInterstitialWithCover = [] {
        if (instance) instance->ShowInterstitial();
    };
    ServiceHooks::interstitialCoverShowing = [] {
        engine::GameObject* cover = instance ? instance->loadingAdsPanel.Get() : nullptr;
        // activeInHierarchy also counts the parents: a cover that is switched on under a hidden
        // parent is not reported as showing.
        return cover && cover->activeInHierarchy();
    };
    ServiceHooks::showSettingsPanel = [] {
        if (instance) instance->ShowSettingsPanle(true);
    };
    // The internet check's popup is not in the game yet: only the wish is kept.
    ServiceHooks::enableInternetCheck = [] {
        if (instance) instance->isDisplayNoInternet = true;
    };
    ServiceHooks::startAdsIfPrivacyAccepted = [] {
        // PrivacyAccepted is filled in by StartUp two seconds after the start, so this looks at
        // that copy and not at the stored setting.
        if (instance && instance->PrivacyAccepted && AdsCalls::Exists()) AdsCalls::Initialize();
    };
}

void ServiceManager::Start() {
    instance = this;
    // Keeps the manager, its routines and its hooks when the splash scene gives way to the menu.
    // Without it they would go with the scene, and callers would find instance null.
    world().MarkPersistent(&gameObject());
    StartRoutine(StartUp());
}

void ServiceManager::OnDestroy() {
    // Removed whichever manager this is, because the frame hook captured this object and must not
    // run after it is gone.
    if (frameHook_) world().RemoveHook(frameHook_);
    frameHook_ = 0;
    // The hooks and links are static and belong to the current instance. A different manager being
    // destroyed must not clear those of the one still in use.
    if (instance != this) return;
    instance = nullptr;
    ServiceHooks::showSettingsPanel = nullptr;
    ServiceHooks::interstitialCoverShowing = nullptr;
    ServiceHooks::showInterstitialWithCover = nullptr;
    ServiceHooks::enableInternetCheck = nullptr;
    ServiceHooks::startAdsIfPrivacyAccepted = nullptr;
    AdsServiceLinks::Reset();
}

// Prepares the run in order: the stored acceptance, analytics, frame rate and log output, then the
// privacy popup. It begins two seconds in, while the splash is still on screen, since the menu is
// released at about 4 s at the earliest.
engine::Routine ServiceManager::StartUp() {
    co_await engine::WaitForSeconds{2};
    PrivacyAccepted = PlayerPrefsManager::PrivacyPolicyAccepted();
    Analytics::Initialize();
    engine::Time::SetTargetFrameRate(kFrameRate);
    // Every launch starts in normal play, whatever the last run left.
    if (PlayerPrefsManager::IsCleanListActive()) PlayerPrefsManager::SetIsCleanListActive(false);
    // Log lines are development output. Headless runs are the tests' and tools' runs, which
    // read them, so they keep theirs.
    if (!engine::Application::isHeadless()) engine::Log::SetOutputEnabled(false);

    // Without a popup there is nothing left to wait for.
    if (!privacyPopup.Get()) co_return;
    // The popup logs an event as it appears, so it is held back until Firebase can take it,
    // however long that is.
    co_await engine::WaitUntil{[] { return FirebaseAnalyticsManager::initialized.load(); }};
    // Fetched again after the wait, as the popup may have been destroyed since the check above.
    if (engine::GameObject* popup = privacyPopup.Get()) popup->SetActive(true);
}

// Puts the loading cover in front of an interstitial. The cover appears at once, the ad is
// requested after 1 s and the cover goes after 2 s. With no ad ready it returns first, so the
// player does not see a cover with nothing behind it.
void ServiceManager::ShowInterstitial() {
    if (!AdsCalls::IsInterstitialAvailable()) return;
    if (engine::GameObject* panel = loadingAdsPanel.Get()) panel->SetActive(true);
    engine::Tweens::DelayedCall(this, 1, [] { AdsCalls::ShowInterstitial(); });
    // A time limit of its own, so the cover goes even if the ad does not appear. The
    // hideLoadingAdsCover link may have hidden it earlier, and hiding it twice does no harm.
    engine::Tweens::DelayedCall(this, 2, [this] {
        if (engine::GameObject* panel = loadingAdsPanel.Get()) panel->SetActive(false);
    });
}

// Percent-encodes text for a mail link in two passes. The first writes a space as "+" and other
// special bytes as % with two hex digits; the second turns "+" into "%20". A real plus is "%2B"
// after the first pass, so the second cannot mistake it for a space: "a b+c" becomes "a+b%2Bc" and
// then "a%20b%2Bc".
std::string ServiceManager::MyEscapeURL(std::string_view url) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string escaped;
    for (const char ch : url) {
        // Plain char may be signed. A byte above 127 would then be negative, which isalnum does
        // not accept and which would index outside the hex table.
        const auto c = static_cast<unsigned char>(ch);
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            escaped += ch;
        } else if (c == ' ') {
            escaped += '+';
        } else {
            escaped += '%';
            // High four bits first, then the low four: "[" is 0x5B and becomes "%5B". Text in
            // UTF-8 is encoded byte by byte.
            escaped += kHex[c >> 4];
            escaped += kHex[c & 15];
        }
    }
    // Form escaping writes spaces as "+", which mail apps show as they are.
    std::string result;
    for (const char ch : escaped) result += ch == '+' ? std::string("%20") : std::string(1, ch);
    return result;
}

std::string ServiceManager::FeedbackMailUrl(std::string_view feedbackAddress) {
    // Escaped as a whole, brackets and spaces included: "User Feedback [1.0]" becomes
    // "User%20Feedback%20%5B1.0%5D". Unescaped, a "&" in the subject would start a new field of
    // the link.
    const std::string subject = MyEscapeURL(std::string("User Feedback [") + AppInfo::kVersion +
                                            "] - " + AppInfo::kProductName);
    const std::string body = MyEscapeURL("");
    return "mailto:" + std::string(feedbackAddress) + "?subject=" + subject + "&body=" + body;
}

void ServiceManager::Feedback() {
    engine::OpenUrl(FeedbackMailUrl(VendorServices::Config().feedbackEmail));
}

void ServiceManager::OpenPrivacyLink() {
    // Logged before the link opens, since that may send the game to the background.
    Analytics::LogFirebase(AdEventName(AdEvents::Privacy_link_tapped));
    engine::OpenUrl(VendorServices::Config().privacyPolicyUrl);
}

void ServiceManager::OpenGameLink() {
    const sdk::ServiceConfig& config = VendorServices::Config();
    engine::OpenUrl(config.storeHost + "/store/apps/details?id=" + config.storePackage);
}

void ServiceManager::ShowSettingsPanle(bool status) {
    // The HUD's flag is set from the same status as the panel, so opening and closing both have to
    // come through here for the two to agree.
    if (UIManager* hud = UIManager::Instance) hud->isPanelOpened = status;
    ButtonClick();
    if (engine::GameObject* panel = settingsPanel.Get()) panel->SetActive(status);
}

void ServiceManager::ShowRateUsPanel(bool status) {
    ButtonClick();
    if (engine::GameObject* panel = rateUsPanel.Get()) panel->SetActive(status);
}

void ServiceManager::ButtonClick() {
    // With no audio source assigned the click is silent, and the calling action still goes on.
    if (engine::AudioSource* audio = buttonClickAudioSource.Get()) audio->Play();
}

bool ServiceManager::IsPointerOverUI() {
    return engine::Input::IsPointerOverUI();
}

void ServiceManager::StartLoading(std::function<void()> callBack, std::function<void()> callback2,
                                  float waitTime, bool) {
    // Stops running tweens before callBack, so that tweens started by callBack are not killed with
    // them.
    engine::Tweens::KillAll();
    if (engine::GameObject* screen = loadingScreen.Get()) screen->SetActive(false);
    if (callBack) callBack();
    // The second callback is moved into the routine, which takes it by value and so keeps it alive
    // after this method has returned.
    StartRoutine(StopLoading(waitTime, std::move(callback2)));
}

// Finishes what StartLoading began. With a waitTime of 2 s, callback2 runs at 2 s, the loading
// screen is hidden right after it, and the banner is asked for at 2.5 s, once the two
// quarter-second waits are over.
engine::Routine ServiceManager::StopLoading(float waitTime, std::function<void()> callback2) {
    co_await engine::WaitForSeconds{waitTime};
    if (callback2) callback2();
    if (engine::GameObject* screen = loadingScreen.Get()) screen->SetActive(false);
    co_await engine::WaitForSeconds{0.25};
    co_await engine::WaitForSeconds{0.25};
    if (AdsCalls::Exists()) AdsCalls::ShowBanner();
}

void ServiceManager::Bind(engine::ClassBuilder<ServiceManager>& c) {
    // googleReview, gameSettings and gameConfigurationManager have no entry here because Awake
    // fills them in code.
    c.Field("umpManager", &ServiceManager::umpManager)
        .Field("loadingScreen", &ServiceManager::loadingScreen)
        .Field("rateUsPanel", &ServiceManager::rateUsPanel)
        .Field("settingsPanel", &ServiceManager::settingsPanel)
        .Field("loadingAdsPanel", &ServiceManager::loadingAdsPanel)
        .Field("buttonClickAudioSource", &ServiceManager::buttonClickAudioSource)
        .Field("privacyPopup", &ServiceManager::privacyPopup)
        .Method("ShowInterstitial", &ServiceManager::ShowInterstitial)
        .Method("Feedback", &ServiceManager::Feedback)
        .Method("OpenPrivacyLink", &ServiceManager::OpenPrivacyLink)
        .Method("OpenGameLink", &ServiceManager::OpenGameLink)
        .Method("ShowSettingsPanle", &ServiceManager::ShowSettingsPanle)
        .Method("ShowRateUsPanel", &ServiceManager::ShowRateUsPanel)
        .Method("ButtonClick", &ServiceManager::ButtonClick);
}

}  // namespace Quillmoth::Core

ENGINE_REGISTER(Quillmoth::Core::ServiceManager)
