/*
 * Keeps one AdMob app-open ad in memory and replaces it after it closes. LoadAd drops the held ad
 * and asks for another; the answer is queued through ThreadDispatcher, then stored with an expiry
 * time and a listener whose close event calls LoadAd again. A return to the foreground goes
 * through AdsManager, and ShowAd shows the ad only while CanShowAd accepts it. Setup and adUnitId
 * must come before the first LoadAd.
 */
#include "game/ads/AppOpenAdController.h"

#include "engine/core/log.h"
#include "game/ads/AdsManager.h"
#include "game/ads/GoogleAdMobController.h"
#include "game/ads/ThreadDispatcher.h"
#include "game/analytics/Analytics.h"

using engine::Log;

void AppOpenAdController::Setup(sdk::AdMobSdk* sdk, std::shared_ptr<sdk::SdkClock> clock) {
    sdk_ = sdk;
    // The wall clock: a phone asleep for five hours has an ad five hours old, which the
    // system clock, stopped while it slept, would not see.
    clock_ = clock ? std::move(clock) : std::make_shared<sdk::WallClock>();
}

int64_t AppOpenAdController::NowMs() const {
    // Before Setup there is no clock_, so a temporary wall clock answers.
    return clock_ ? clock_->NowMs() : sdk::WallClock().NowMs();
}

void AppOpenAdController::LoadAd() {
    if (!sdk_) return;
    // The old ad goes before the request, so CanShowAd is false until a new one arrives.
    if (appOpenAd) {
        appOpenAd->Destroy();
        appOpenAd.reset();
    }
    Log::Info("Loading app open ad.");
    sdk_->LoadAppOpenAd(adUnitId, [this, self = Id()](std::shared_ptr<sdk::AdMobFullScreenAd> ad,
                                                      std::optional<sdk::AdMobError> error) {
        ThreadDispatcher::EnqueueFor(self, [this, self, ad, error] {
            if (error) {
                Log::Error("App open ad failed to load an ad with error : " + error->ToString());
                // The first and second failures load again at once; the third makes failTries 3
                // and stops. A successful load leaves the count as it is, so the two retries are
                // shared by all loads.
                if (++failTries <= 2) LoadAd();
                return;
            }
            if (!ad) {
                Log::Info("App open ad load event fired with null ad and null error.");
                return;
            }
            appOpenAd = ad;
            // Age counts from arrival, not from the request: an ad stored at 1,000 ms expires at
            // 14,401,000 ms with the four-hour TIMEOUT.
            expireTime = NowMs() + TIMEOUT.count();
            sdk::AdMobFullScreenListener listener;
            listener.onAdFullScreenContentClosed = [this, self] {
                ThreadDispatcher::EnqueueFor(self, [this] {
                    Log::Info("App open ad full screen content closed.");
                    // The shown ad is still held here; LoadAd destroys it and asks for the next.
                    LoadAd();
                });
            };
            listener.onAdPaid = [this, self](const sdk::AdMobAdValue& value) {
                ThreadDispatcher::EnqueueFor(self, [this, value] {
                    // The revenue formats have no app-open entry.
                    ReportAdMobRevenue(value, adUnitId, AdsServiceLinks::AdFormat::NativeAd);
                    Log::Info("App open ad paid " + std::to_string(value.valueMicros) + " " +
                              value.currencyCode + ".");
                });
            };
            listener.onAdFullScreenContentOpened = [self] {
                ThreadDispatcher::EnqueueFor(
                    self, [] { Log::Info("App open ad full screen content opened."); });
            };
            listener.onAdFullScreenContentFailed = [self](const sdk::AdMobError& failure) {
                ThreadDispatcher::EnqueueFor(self, [failure] {
                    Log::Error("App open ad failed to open full screen content with error : " +
                               failure.ToString());
                });
            };
            listener.onAdImpressionRecorded = [self] {
                ThreadDispatcher::EnqueueFor(
                    self, [] { Log::Info("App open ad recorded an impression."); });
            };
            listener.onAdClicked = [self] {
                ThreadDispatcher::EnqueueFor(self, [] { Log::Info("App open ad was clicked."); });
            };
            ad->SetListener(std::move(listener));
            Log::Info("App open ad loaded with response: " + ad->ResponseInfo());
        });
    });
}

bool AppOpenAdController::CanShowAd() const {
    // Strictly less than: at exactly expireTime the ad is already stale.
    return appOpenAd && appOpenAd->CanShowAd() && NowMs() < expireTime;
}

void AppOpenAdController::ShowAd() {
    if (CanShowAd()) {
        Log::Info("Showing app open ad.");
        appOpenAd->Show();
        Analytics::LogFirebase("Ads_AppOpen_shown");
        return;
    }
    Log::Info("App open ad is not ready yet.");
}

void AppOpenAdController::DestroyAd() {
    if (!appOpenAd) return;
    Log::Info("Destroying app open ad.");
    appOpenAd->Destroy();
    appOpenAd.reset();
}

void AppOpenAdController::OnApplicationPause(bool pauseStatus) {
    // The manager is asked instead of calling ShowAd directly, and with no manager nothing
    // happens.
    if (!pauseStatus && AdsManager::instance) AdsManager::instance->ShowAppOpen();
}
