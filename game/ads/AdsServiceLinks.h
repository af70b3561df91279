#pragma once

#include <functional>
#include <string>

#include "game/analytics/AppmetricaAnalytics.h"
#include "sdk/ads/admob_sdk.h"
#include "sdk/ads/max_sdk.h"

namespace sdk {
class FirebaseAnalytics;
class AdRevenueTracker;
}  // namespace sdk

// What the ad adapters hand to the rest of the app: revenue reports for the analytics
// services and the loading cover the app services raise before an interstitial. The app
// services fill these in when they start; until then each report is skipped.
struct AdsServiceLinks {
    // The ad kinds the revenue reports know: the analytics service's own list.
    using AdFormat = AppmetricaAnalytics::AdFormat;
    static const char* AdFormatName(AdFormat format) {
        return AppmetricaAnalytics::AdFormatName(format);
    }

    // Revenue goes to the analytics service directly as "ad_impression", not through the
    // play-event facade (which drops events until the service is ready, and names them).
    static inline sdk::FirebaseAnalytics* firebase = nullptr;
    // The attribution service that gets the ad revenue events.
    static inline sdk::AdRevenueTracker* adRevenue = nullptr;

    // AdMob's paid events for the analytics service (value, ad unit id, format name).
    static inline std::function<void(const sdk::AdMobAdValue&, const std::string&,
                                     const std::string&)>
        sendRevenueAdmob;
    // Ad revenue for the second analytics service (value, format, ad unit, placement).
    static inline std::function<void(const sdk::AdMobAdValue&, AdFormat, const std::string&,
                                     const std::string&)>
        reportRevenueAdmob;
    static inline std::function<void(const sdk::MaxAdInfo&, AdFormat, const std::string&)>
        reportRevenueApplovin;

    // Hides the cover shown while an interstitial is about to open.
    static inline std::function<void()> hideLoadingAdsCover;

    static void Reset();
};
