/*
 * Runs the MAX side of the ads: starts the SDK, keeps a banner, an interstitial and a rewarded
 * video loading, and shows them on request. Initialize leads to OnSdkInitialized, which registers
 * a listener for each format and then starts loading it. Events are queued through
 * ThreadDispatcher before they change state, and they drive the cycle: a failed interstitial or
 * video is retried after a growing delay, and a closed one is followed by the next load. The Show
 * methods return false when nothing was shown, so a caller can turn to another network.
 */
#include "game/ads/ApplovinMaxController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/tween/tweens.h"
#include "game/ads/AdjustCustomEvent.h"
#include "game/ads/AdsManager.h"
#include "game/ads/AdsServiceLinks.h"
#include "game/ads/GoogleAdMobController.h"
#include "game/ads/ThreadDispatcher.h"
#include "game/analytics/Analytics.h"
#include "sdk/analytics/firebase_analytics.h"

using engine::Log;

// Must run before Initialize, which reads all three. The SDK is held as a plain pointer and is not
// owned.
void ApplovinMaxController::Setup(sdk::MaxSdk* sdk, sdk::ServiceConfig::Max config,
                                  std::vector<std::string> testDeviceIds) {
    sdk_ = sdk;
    config_ = std::move(config);
    testDeviceIds_ = std::move(testDeviceIds);
}

bool ApplovinMaxController::IsLowEndDevice() const {
    return AdsManager::instance && AdsManager::instance->isLowEndDevice;
}

float ApplovinMaxController::RetryDelaySeconds(int failures) {
    // The exponent stops at 6: 1 failure gives 2 seconds, 3 give 8, and 6 or more give 64, so a
    // long outage is still probed about once a minute.
    return std::pow(2.0f, static_cast<float>(std::min(6, failures)));
}

void ApplovinMaxController::Initialize() {
    if (!sdk_) {
        Log::Error("ApplovinMaxController: no ad network set up; mediation ads are off");
        return;
    }
    // Registered before InitializeSdk, so the event cannot arrive before anyone listens.
    sdk_->SetOnSdkInitialized([this, self = Id()](const sdk::MaxSdkConfiguration&) {
        ThreadDispatcher::EnqueueFor(self, [this] { OnSdkInitialized(); });
    });
    // Events come on the network's thread; our own queue brings them to the main thread.
    sdk_->SetInvokeEventsOnMainThread(false);
    // The key and the test devices are handed over before InitializeSdk starts the SDK; an empty
    // device list is not passed at all.
    sdk_->SetSdkKey(config_.sdkKey.Reveal());
    if (!testDeviceIds_.empty()) sdk_->SetTestDeviceAdvertisingIdentifiers(testDeviceIds_);
    sdk_->InitializeSdk();
}

void ApplovinMaxController::OnSdkInitialized() {
    InitializeBannerAds();
    // AdMob starts from here, one second after MAX is ready, so on this path it stays off when MAX
    // never reports that it is initialized.
    engine::Tweens::DelayedCall(this, 1.0f, [this] {
        if (AdsManager::instance && AdsManager::instance->AdMobController)
            AdsManager::instance->AdMobController->Initialize();
    });
    InitializeInterstitialAds();
    InitializeRewardedAds();
}

void ApplovinMaxController::InitializeBannerAds() {
    sdk::MaxAdListener listener;
    listener.onAdRevenuePaid = [this, self = Id()](const std::string& unit,
                                                   const sdk::MaxAdInfo& info) {
        ThreadDispatcher::EnqueueFor(self, [this, unit, info] { OnAdRevenuePaid(unit, info); });
    };
    listener.onAdLoaded = [this, self = Id()](const std::string&, const sdk::MaxAdInfo&) {
        ThreadDispatcher::EnqueueFor(self, [this] {
            // Must be set first, because ShowBanner checks it. ShowBanner still returns false on
            // low-end phones, and then the AdMob banner stays; otherwise the MAX banner takes its
            // place.
            bannerLoaded = true;
            if (ShowBanner() && AdsManager::instance && AdsManager::instance->AdMobController)
                AdsManager::instance->AdMobController->HideBanner();
        });
    };
    listener.onAdLoadFailed = [this, self = Id()](const std::string&, const sdk::MaxErrorInfo&) {
        ThreadDispatcher::EnqueueFor(self, [this] {
            bannerLoaded = false;
            // Falls back to AdMob's banner. The arguments must match those it was requested with,
            // bottom and adaptive, or its ShowBanner does nothing.
            if (AdsManager::instance && AdsManager::instance->AdMobController)
                AdsManager::instance->AdMobController->ShowBanner(sdk::AdPosition::Bottom, true);
        });
    };
    // Listen before creating: the banner starts loading at once.
    sdk_->SetBannerListener(std::move(listener));
    sdk_->CreateBanner(BannerID(), sdk::AdPosition::Bottom);
    sdk_->SetBannerExtraParameter(BannerID(), "adaptive_banner", "false");
    sdk_->SetBannerBackgroundColor(BannerID(), sdk::Rgba{1, 1, 1, 1});
    sdk_->StartBannerAutoRefresh(BannerID());
}

void ApplovinMaxController::InitializeInterstitialAds() {
    sdk::MaxAdListener listener;
    listener.onAdRevenuePaid = [this, self = Id()](const std::string& unit,
                                                   const sdk::MaxAdInfo& info) {
        ThreadDispatcher::EnqueueFor(self, [this, unit, info] { OnAdRevenuePaid(unit, info); });
    };
    listener.onAdLoaded = [this, self = Id()](const std::string&, const sdk::MaxAdInfo&) {
        // One success ends the series, so the next failure waits 2 seconds again.
        ThreadDispatcher::EnqueueFor(self, [this] { retryAttempt = 0; });
    };
    listener.onAdLoadFailed = [this, self = Id()](const std::string&, const sdk::MaxErrorInfo&) {
        ThreadDispatcher::EnqueueFor(self, [this] {
            // Counted before the delay is worked out, so the first failure passes 1 and waits 2
            // seconds, not 1.
            ++retryAttempt;
            engine::Tweens::DelayedCall(this, RetryDelaySeconds(retryAttempt),
                                        [this] { LoadInterstitial(); });
        });
    };
    listener.onAdDisplayed = [this, self = Id()](const std::string&, const sdk::MaxAdInfo&) {
        ThreadDispatcher::EnqueueFor(self, [] {
            Analytics::LogFirebase("Ads_interstitial_shown");
            // The banner is taken down through the manager while the interstitial is up;
            // onAdHidden puts it back.
            if (AdsManager::instance) AdsManager::instance->HideBanner();
        });
    };
    listener.onAdClicked = [](const std::string&, const sdk::MaxAdInfo&) {};
    listener.onAdDisplayFailed = [this, self = Id()](const std::string&, const sdk::MaxErrorInfo&,
                                                     const sdk::MaxAdInfo&) {
        // An ad that fails to display is replaced at once, without the delay and without touching
        // retryAttempt, which counts failed loads only.
        ThreadDispatcher::EnqueueFor(self, [this] { LoadInterstitial(); });
    };
    listener.onAdHidden = [this, self = Id()](const std::string&, const sdk::MaxAdInfo&) {
        ThreadDispatcher::EnqueueFor(self, [this] {
            LoadInterstitial();
            if (AdsManager::instance)
                AdsManager::instance->ShowBanner(sdk::AdPosition::Bottom, true);
            if (AdsServiceLinks::hideLoadingAdsCover) AdsServiceLinks::hideLoadingAdsCover();
        });
    };
    sdk_->SetInterstitialListener(std::move(listener));
    LoadInterstitial();
}

void ApplovinMaxController::InitializeRewardedAds() {
    sdk::MaxAdListener listener;
    listener.onAdLoaded = [this, self = Id()](const std::string&, const sdk::MaxAdInfo&) {
        ThreadDispatcher::EnqueueFor(self, [this] { retryAttemptRewarded = 0; });
    };
    listener.onAdLoadFailed = [this, self = Id()](const std::string&, const sdk::MaxErrorInfo&) {
        ThreadDispatcher::EnqueueFor(self, [this] {
            // A count of its own, so failing videos do not slow the interstitial's retries.
            ++retryAttemptRewarded;
            engine::Tweens::DelayedCall(this, RetryDelaySeconds(retryAttemptRewarded),
                                        [this] { LoadRewardedAd(); });
        });
    };
    listener.onAdDisplayed = [this, self = Id()](const std::string&, const sdk::MaxAdInfo&) {
        ThreadDispatcher::EnqueueFor(self, [] { Analytics::LogFirebase("Ads_rewarded_shown"); });
    };
    listener.onAdClicked = [](const std::string&, const sdk::MaxAdInfo&) {};
    // The network pays for the impression as soon as the ad is on screen, before the player
    // has watched it; the reward waits for the network's own reward event, so a player who
    // closes the video early gets nothing.
    listener.onAdRevenuePaid = [this, self = Id()](const std::string& unit,
                                                   const sdk::MaxAdInfo& info) {
        ThreadDispatcher::EnqueueFor(self, [this, unit, info] { OnAdRevenuePaid(unit, info); });
    };
    listener.onAdHidden = [this, self = Id()](const std::string&, const sdk::MaxAdInfo&) {
        // Closing only loads the next video. rewardCallBack stays put, so a reward event that
        // comes after this one still pays out.
        ThreadDispatcher::EnqueueFor(self, [this] { LoadRewardedAd(); });
    };
    listener.onAdDisplayFailed = [this, self = Id()](const std::string&, const sdk::MaxErrorInfo&,
                                                     const sdk::MaxAdInfo&) {
        ThreadDispatcher::EnqueueFor(self, [this] { LoadRewardedAd(); });
    };
    listener.onAdReceivedReward = [this, self = Id()](const std::string&, const sdk::MaxReward&,
                                                      const sdk::MaxAdInfo&) {
        ThreadDispatcher::EnqueueFor(self, [this] { GiveReward(); });
    };
    sdk_->SetRewardedListener(std::move(listener));
    LoadRewardedAd();
}

void ApplovinMaxController::LoadInterstitial() {
    if (sdk_) sdk_->LoadInterstitial(InterstitialID());
}

void ApplovinMaxController::LoadRewardedAd() {
    if (sdk_) sdk_->LoadRewardedAd(RewardedID());
}

bool ApplovinMaxController::ShowBanner() {
    if (IsLowEndDevice() || !bannerLoaded || !sdk_) return false;
    sdk_->ShowBanner(BannerID());
    return true;
}

void ApplovinMaxController::HideBanner() {
    if (bannerLoaded && sdk_) sdk_->HideBanner(BannerID());
}

void ApplovinMaxController::DestroyBanner() {
    if (!bannerLoaded || !sdk_) return;
    sdk_->DestroyBanner(BannerID());
    // A destroyed banner cannot be shown again.
    bannerLoaded = false;
}

bool ApplovinMaxController::IsInterstitialAvailable() const {
    return !IsLowEndDevice() && sdk_ && sdk_->IsInterstitialReady(InterstitialID());
}

bool ApplovinMaxController::ShowInterstitial() {
    if (IsLowEndDevice() || !sdk_) return false;
    if (sdk_->IsInterstitialReady(InterstitialID())) {
        Log::Info("interstitial max");
        // Stamped with game time just before the show; ShowRewardedVideo does the same, so both
        // kinds of ad move adTimer.
        AdsManager::adTimer = engine::Time::time();
        sdk_->ShowInterstitial(InterstitialID());
        return true;
    }
    Log::Info("no interstitial available max");
    return false;
}

bool ApplovinMaxController::IsRewardedAvailable() const {
    return !IsLowEndDevice() && sdk_ && sdk_->IsRewardedAdReady(RewardedID());
}

bool ApplovinMaxController::ShowRewardedVideo(std::function<void()> callBack) {
    // Returns before anything changes, so a refused call leaves an earlier callback and the timer
    // alone.
    if (!IsRewardedAvailable()) return false;
    if (AdsManager::instance) AdsManager::instance->rewardIsDisplaying = true;
    AdsManager::adTimer = engine::Time::time();
    // Stored before the show, so it is there when the reward event comes. It replaces a callback
    // left over from a video that was closed early.
    rewardCallBack = std::move(callBack);
    sdk_->ShowRewardedAd(RewardedID());
    return true;
}

void ApplovinMaxController::GiveReward() {
    if (!rewardCallBack) return;
    // The member is emptied before the call: a second reward event then finds nothing to run, and
    // a callback that starts another video can store a new one without it being wiped afterwards.
    auto callback = std::move(rewardCallBack);
    rewardCallBack = nullptr;
    callback();
}

// Shared by the three listeners. Firebase and the revenue hook are skipped when unset, while the
// Adjust event is sent either way, so the early return must stay below it.
void ApplovinMaxController::OnAdRevenuePaid(const std::string& adUnitId,
                                            const sdk::MaxAdInfo& adInfo) {
    if (AdsServiceLinks::firebase) {
        AdsServiceLinks::firebase->LogEvent("ad_impression",
                                            {{"ad_platform", "AppLovin"},
                                             {"ad_source", adInfo.networkName},
                                             {"ad_unit_name", adInfo.adUnitIdentifier},
                                             {"ad_format", adInfo.adFormat},
                                             {"value", adInfo.revenue},
                                             {"currency", "USD"}});
    }
    AdjustCustomEvent::SendMaxRevEvent(adUnitId, adInfo);
    if (!AdsServiceLinks::reportRevenueApplovin) return;
    // The format is found by comparing unit ids. An id that is neither the banner's nor the
    // interstitial's counts as rewarded and is reported with an empty id.
    if (adUnitId == BannerID())
        AdsServiceLinks::reportRevenueApplovin(adInfo, AdsServiceLinks::AdFormat::Banner, adUnitId);
    else if (adUnitId == InterstitialID())
        AdsServiceLinks::reportRevenueApplovin(adInfo, AdsServiceLinks::AdFormat::Interstitial,
                                               adUnitId);
    else
        AdsServiceLinks::reportRevenueApplovin(adInfo, AdsServiceLinks::AdFormat::Rewarded, "");
}
