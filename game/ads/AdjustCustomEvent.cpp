/*
 * Turns the ad networks' paid events into one common revenue event and passes it to the
 * attribution tracker.
 */
#include "game/ads/AdjustCustomEvent.h"

#include "game/ads/AdsServiceLinks.h"
#include "sdk/analytics/ad_revenue_tracker.h"

void AdjustCustomEvent::SendAdmobRevEvent(const sdk::AdMobAdValue& adValue) {
    if (!AdsServiceLinks::adRevenue) return;
    sdk::AdRevenueEvent event;
    event.source = "admob_sdk";
    // The value comes in millionths of a currency unit: 2500000 becomes 2.5.
    event.revenue = static_cast<double>(adValue.valueMicros) / 1000000.0;
    event.currency = "USD";
    AdsServiceLinks::adRevenue->TrackAdRevenue(event);
}

void AdjustCustomEvent::SendMaxRevEvent(const std::string& adUnitId,
                                        const sdk::MaxAdInfo& impressionData) {
    if (!AdsServiceLinks::adRevenue) return;
    sdk::AdRevenueEvent event;
    event.source = "applovin_max_sdk";
    event.revenue = impressionData.revenue;
    event.currency = "USD";
    event.adRevenueNetwork = impressionData.networkName;
    // The ad format leads the unit id, so format "BANNER" and unit "abc" give "BANNER_abc".
    event.adRevenueUnit = impressionData.adFormat + "_" + adUnitId;
    AdsServiceLinks::adRevenue->TrackAdRevenue(event);
}
