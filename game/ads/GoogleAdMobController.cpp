/*
 * Runs the AdMob side of the ads: a banner, an interstitial and a rewarded video, plus the first
 * load of the app-open ad. Setup stores the units, Initialize swaps in those for low-end phones
 * and starts the SDK, and its completion makes the first loads. A new load destroys the old ad;
 * the full-screen ads then get a listener whose close event loads the next. Events are queued
 * through ThreadDispatcher before they touch the game, and failure counters limit the reloads.
 * After a full-screen ad the banner comes back through AdsManager.
 */
#include "game/ads/GoogleAdMobController.h"

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/device/device.h"
#include "engine/tween/tweens.h"
#include "game/ads/AdjustCustomEvent.h"
#include "game/ads/AdsManager.h"
#include "game/ads/AppOpenAdController.h"
#include "game/ads/BannerStrip.h"
#include "game/ads/ThreadDispatcher.h"
#include "game/analytics/Analytics.h"
#include "sdk/analytics/game_analytics.h"

using engine::Log;

namespace {

void ShowBannerThroughOrchestrator() {
    // Asks the manager rather than bannerView, since the banner to bring back may be the other
    // network's.
    if (AdsManager::instance) AdsManager::instance->ShowBanner(sdk::AdPosition::Bottom, true);
}

// "<value in micros> <currency>", as the paid-event log lines give them.
std::string PaidText(const sdk::AdMobAdValue& value) {
    return std::to_string(value.valueMicros) + " " + value.currencyCode;
}

}  // namespace

// One report for a paid event, shared with AppOpenAdController. Adjust is told each time; the two
// hooks are optional and independent, so either can be set without the other.
void ReportAdMobRevenue(const sdk::AdMobAdValue& value, const std::string& adUnitId,
                        AdsServiceLinks::AdFormat format) {
    AdjustCustomEvent::SendAdmobRevEvent(value);
    if (AdsServiceLinks::reportRevenueAdmob)
        AdsServiceLinks::reportRevenueAdmob(value, format, adUnitId, "");
    if (AdsServiceLinks::sendRevenueAdmob)
        AdsServiceLinks::sendRevenueAdmob(value, adUnitId, AdsServiceLinks::AdFormatName(format));
}

void GoogleAdMobController::Setup(sdk::AdMobSdk* sdk, sdk::ServiceConfig::AdMob config,
                                  std::vector<std::string> testDeviceIds) {
    sdk_ = sdk;
    config_ = std::move(config);
    testDeviceIds_ = std::move(testDeviceIds);
    // Slot 0 holds the unit that requests use; Initialize may overwrite it for low-end phones,
    // while config_ keeps both sets.
    bannerID[0] = config_.adUnits.banner;
    interstitialID[0] = config_.adUnits.interstitial;
    mrecBannerID = config_.adUnits.mrec;
    appOpenID[0] = config_.adUnits.appOpen;
    rewardedUnit_ = config_.adUnits.rewarded;
}

void GoogleAdMobController::Initialize() {
    if (!sdk_) {
        Log::Error("GoogleAdMobController: no ad network set up; AdMob ads are off");
        return;
    }
    sdk_->SetRaiseAdEventsOnMainThread(true);
    sdk::AdMobRequestConfiguration configuration;
    configuration.maxAdContentRating = sdk::AdMobContentRating::G;
    configuration.tagForChildDirectedTreatment = sdk::ChildDirectedTreatment::False;
    configuration.testDeviceIds = testDeviceIds_;
    // The rating, child tag and test devices are set before Initialize, so that they are in force
    // for the first ad requests.
    sdk_->SetRequestConfiguration(std::move(configuration));
    sdk_->Initialize([this, self = Id()](const sdk::AdMobInitStatus&) {
        ThreadDispatcher::EnqueueFor(self, [this] { OnInitializationComplete(); });
    });
    if (AdsManager::instance && AdsManager::instance->isLowEndDevice) {
        // Weak phones have units of their own; a unit the configuration leaves out keeps the
        // normal one.
        const sdk::AdUnitIds& lowEnd = config_.lowEndAdUnits;
        // The units must be settled before OnInitializationComplete requests ads with them. With a
        // low-end banner but no other low-end unit, only bannerID[0] changes. The rewarded and
        // mrec units are not swapped here.
        if (!lowEnd.banner.empty()) bannerID[0] = lowEnd.banner;
        if (!lowEnd.interstitial.empty()) interstitialID[0] = lowEnd.interstitial;
        if (!lowEnd.appOpen.empty()) appOpenID[0] = lowEnd.appOpen;
    }
    // Replaces the id given at creation, so the app-open adapter follows the choice just made.
    if (appOpenAdController) appOpenAdController->adUnitId = appOpenID[0];
}

void GoogleAdMobController::OnInitializationComplete() {
    // Backdated by two seconds: at game time 10 the timer reads 8, as if an ad had been shown
    // then.
    AdsManager::adTimer = engine::Time::time() - 2.0f;
    if (appOpenAdController) appOpenAdController->LoadAd();
    // The app-open ad is requested at once, the other three formats a second later.
    // RequestBannerAd has to run before HideBanner, because it creates the view to hide.
    engine::Tweens::DelayedCall(this, 1.0f, [this] {
        RequestBannerAd(sdk::AdPosition::Bottom, true);
        LoadRewardedAd();
        LoadInterstitialAd();
        // The banner shows when the game asks for it.
        HideBanner();
    });
}

// Banner

void GoogleAdMobController::RequestBannerAd(sdk::AdPosition adPosition, bool isAdaptive) {
    if (!sdk_) return;
    Log::Info("Request Banner Ad");
    // What was requested is kept for ShowBanner, which compares it with its own arguments.
    isAdaptiveBanner = isAdaptive;
    currentBannerPosition = adPosition;
    // Without this the assignment below would drop the old view without calling Destroy on it.
    DestroyBannerAd();
    // A 1080-pixel screen asks for a strip 360 units wide, at 3 pixels to the unit. Not adaptive
    // means the medium rectangle, not a standard strip.
    const sdk::AdSize size = isAdaptive ? BannerStrip::AdaptiveSize(engine::Screen::width())
                                        : sdk::AdSize::MediumRectangle();
    bannerView = sdk_->CreateBannerView(bannerID[0], size, adPosition);

    const engine::ObjectId self = Id();
    std::weak_ptr<sdk::AdMobBannerView> view = bannerView;
    sdk::AdMobBannerListener listener;
    listener.onBannerAdLoaded = [self] {
        ThreadDispatcher::EnqueueFor(self, [] { Analytics::LogFirebase("admob_banner_loaded"); });
    };
    listener.onBannerAdLoadFailed = [this, self](const sdk::AdMobError&) {
        ThreadDispatcher::EnqueueFor(self, [this] {
            Analytics::LogFirebase("admob_banner_loadfailed");
            // From a count of zero, the first two failures request again at once and the third
            // stops. The retry asks for a bottom adaptive banner, whatever the failed request was.
            if (++bannerFailedCount <= 2) RequestBannerAd(sdk::AdPosition::Bottom, true);
        });
    };
    listener.onAdPaid = [this, self](const sdk::AdMobAdValue& value) {
        ThreadDispatcher::EnqueueFor(self, [this, value] {
            ReportRevenue(value, bannerID[0], AdsServiceLinks::AdFormat::Banner);
        });
    };
    listener.onAdImpressionRecorded = [] {};
    listener.onAdClicked = [] {};
    listener.onAdFullScreenContentOpened = [self] {
        ThreadDispatcher::EnqueueFor(self, [] { Analytics::LogFirebase("admob_banner_shown"); });
    };
    listener.onAdFullScreenContentClosed = [this, self] {
        ThreadDispatcher::EnqueueFor(self, [this] { ShowBanner(sdk::AdPosition::Bottom, true); });
    };
    // The listener and the earnings subscription are attached before LoadAd, so the events of the
    // first load reach both.
    bannerView->SetListener(std::move(listener));
    // GameAnalytics follows the banner's earnings on its own.
    if (sdk::GameAnalytics* gameAnalytics = Analytics::services().gameAnalytics)
        gameAnalytics->SubscribeAdMobImpressions(bannerID[0], *bannerView);
    bannerView->LoadAd();
    Analytics::LogFirebase("admob_banner_requested");
}

void GoogleAdMobController::ShowBanner(sdk::AdPosition adPosition, bool isAdaptive) {
    // A mismatch shows nothing and requests nothing: after an adaptive request, a call with
    // isAdaptive false leaves the view as it is.
    if (bannerView && currentBannerPosition == adPosition && isAdaptiveBanner == isAdaptive)
        bannerView->Show();
}

void GoogleAdMobController::HideBanner() {
    if (bannerView) bannerView->Hide();
}

void GoogleAdMobController::DestroyBannerAd() {
    if (!bannerView) return;
    bannerView->Destroy();
    bannerView.reset();
}

// Interstitial

void GoogleAdMobController::LoadInterstitialAd() {
    if (!sdk_) return;
    DestroyInterstitialAd();
    Log::Info("Loading the interstitial ad.");
    sdk_->LoadInterstitialAd(
        interstitialID[0], [this, self = Id()](std::shared_ptr<sdk::AdMobFullScreenAd> ad,
                                               std::optional<sdk::AdMobError> error) {
            ThreadDispatcher::EnqueueFor(self, [this, ad, error] {
                // An ad counts only when it comes without an error. An error, or neither ad nor
                // error, takes the failure path below.
                if (ad && !error) {
                    Log::Info("Interstitial ad loaded with response : " + ad->ResponseInfo());
                    interstitialAd = ad;
                    Analytics::LogFirebase("admob_interstitial_loaded");
                    ListenToInterstitial(ad);
                    return;
                }
                Log::Info("interstitial ad failed to load an ad with error : " +
                          (error ? error->ToString() : std::string("none")));
                Analytics::LogFirebase("admob_interstitial_loadfailed");
                // From a count of zero this allows two reloads, with no delay, and a good load
                // does not reset the counter. Loads started by closing an ad do not depend on it,
                // but their failures count.
                if (++interstitialFailedCount <= 2) LoadInterstitialAd();
            });
        });
}

void GoogleAdMobController::ListenToInterstitial(
    const std::shared_ptr<sdk::AdMobFullScreenAd>& ad) {
    const engine::ObjectId self = Id();
    sdk::AdMobFullScreenListener listener;
    listener.onAdPaid = [this, self](const sdk::AdMobAdValue& value) {
        ThreadDispatcher::EnqueueFor(self, [this, value] {
            ReportRevenue(value, interstitialID[0], AdsServiceLinks::AdFormat::Interstitial);
            Log::Info("Interstitial ad paid " + PaidText(value) + ".");
        });
    };
    listener.onAdImpressionRecorded = [] {};
    listener.onAdClicked = [] {};
    listener.onAdFullScreenContentOpened = [self] {
        ThreadDispatcher::EnqueueFor(self, [] {
            Log::Info("Interstitial ad full screen content opened.");
            Analytics::LogFirebase("Ads_interstitial_shown");
            // The banner goes while the ad is up; the closed and failed handlers below ask for it
            // back.
            if (AdsManager::instance) AdsManager::instance->HideBanner();
            Analytics::LogFirebase("admob_interstitial_shown");
        });
    };
    listener.onAdFullScreenContentClosed = [this, self] {
        ThreadDispatcher::EnqueueFor(self, [this] {
            Log::Info("Interstitial ad full screen content closed.");
            if (AdsServiceLinks::hideLoadingAdsCover) AdsServiceLinks::hideLoadingAdsCover();
            // interstitialAd still holds the ad just closed; this load destroys it before asking
            // for another.
            LoadInterstitialAd();
            ShowBannerThroughOrchestrator();
        });
    };
    listener.onAdFullScreenContentFailed = [this, self](const sdk::AdMobError& error) {
        ThreadDispatcher::EnqueueFor(self, [this, error] {
            Log::Error("Interstitial ad failed to open full screen content with error : " +
                       error.ToString());
            LoadInterstitialAd();
            ShowBannerThroughOrchestrator();
        });
    };
    ad->SetListener(std::move(listener));
}

bool GoogleAdMobController::IsInterstitialReady() const {
    return interstitialAd && interstitialAd->CanShowAd();
}

bool GoogleAdMobController::ShowInterstitialAd() {
    Log::Info("ShowInterstitialAd");
    if (IsInterstitialReady()) {
        Log::Info("Showing interstitial ad.");
        AdsManager::adTimer = engine::Time::time();
        interstitialAd->Show();
        return true;
    }
    Log::Info("Interstitial ad is not ready yet.");
    return false;
}

void GoogleAdMobController::DestroyInterstitialAd() {
    if (!interstitialAd) return;
    interstitialAd->Destroy();
    interstitialAd.reset();
}

// Rewarded

void GoogleAdMobController::LoadRewardedAd() {
    if (!sdk_) return;
    if (rewardedAd) {
        rewardedAd->Destroy();
        rewardedAd.reset();
    }
    Log::Info("Loading the rewarded ad.");
    sdk_->LoadRewardedAd(
        rewardedID(), [this, self = Id()](std::shared_ptr<sdk::AdMobFullScreenAd> ad,
                                          std::optional<sdk::AdMobError> error) {
            ThreadDispatcher::EnqueueFor(self, [this, ad, error] {
                if (ad && !error) {
                    Log::Info("Rewarded ad loaded with response : " + ad->ResponseInfo());
                    rewardedAd = ad;
                    ListenToRewarded(ad);
                    return;
                }
                Log::Error("Rewarded ad failed to load an ad with error : " +
                           (error ? error->ToString() : std::string("none")));
                // Unlike the interstitial's, these retries wait longer each time. From a count of
                // zero the waits are 5, 10 and 15 seconds; the fourth failure finds the count at 3
                // and stops. A good load does not reset it.
                if (RewardedFailedCount <= 2) {
                    const int previous = RewardedFailedCount++;
                    engine::Tweens::DelayedCall(this, 5.0f * static_cast<float>(previous + 1),
                                                [this] { LoadRewardedAd(); });
                }
            });
        });
}

void GoogleAdMobController::ListenToRewarded(const std::shared_ptr<sdk::AdMobFullScreenAd>& ad) {
    const engine::ObjectId self = Id();
    sdk::AdMobFullScreenListener listener;
    listener.onAdPaid = [this, self](const sdk::AdMobAdValue& value) {
        ThreadDispatcher::EnqueueFor(self, [this, value] {
            Log::Info("Rewarded ad paid " + PaidText(value) + ".");
            ReportRevenue(value, rewardedID(), AdsServiceLinks::AdFormat::Rewarded);
        });
    };
    listener.onAdImpressionRecorded = [] {};
    listener.onAdClicked = [] {};
    listener.onAdFullScreenContentOpened = [self] {
        ThreadDispatcher::EnqueueFor(self, [] { Analytics::LogFirebase("Ads_rewarded_shown"); });
    };
    listener.onAdFullScreenContentClosed = [this, self] {
        ThreadDispatcher::EnqueueFor(self, [this] {
            ShowBannerThroughOrchestrator();
            // The next video loads whether or not this one was watched to the end. The callback is
            // not touched here, so a reward that arrives after the close still runs it.
            LoadRewardedAd();
        });
    };
    listener.onAdFullScreenContentFailed = [this, self](const sdk::AdMobError& error) {
        ThreadDispatcher::EnqueueFor(self, [this, error] {
            Log::Error("Rewarded ad failed to open full screen content with error : " +
                       error.ToString());
            LoadRewardedAd();
        });
    };
    ad->SetListener(std::move(listener));
}

bool GoogleAdMobController::IsRewardedReady() const {
    return rewardedAd && rewardedAd->CanShowAd();
}

bool GoogleAdMobController::ShowRewardedAd(std::function<void()> callback) {
    rewardedCallback = std::move(callback);
    if (!IsRewardedReady()) return false;
    if (AdsManager::instance) AdsManager::instance->rewardIsDisplaying = true;
    AdsManager::adTimer = engine::Time::time();
    // The reward comes through Show's own callback, not through the listener, so opening or
    // closing the ad gives the player nothing by itself.
    rewardedAd->Show([this, self = Id()](const sdk::AdMobReward&) {
        ThreadDispatcher::EnqueueFor(self, [this] { RunRewardedCallback(); });
    });
    return true;
}

void GoogleAdMobController::RunRewardedCallback() {
    if (!rewardedCallback) return;
    // Moved out and cleared before the call, so that a repeated reward event runs nothing and a
    // callback that asks for another video does not have its new callback cleared.
    auto callback = std::move(rewardedCallback);
    rewardedCallback = nullptr;
    callback();
}

void GoogleAdMobController::ReportRevenue(const sdk::AdMobAdValue& value,
                                          const std::string& adUnitId,
                                          AdsServiceLinks::AdFormat format) {
    ReportAdMobRevenue(value, adUnitId, format);
}
