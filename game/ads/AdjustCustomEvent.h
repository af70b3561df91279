#pragma once

#include <string>

#include "sdk/ads/admob_sdk.h"
#include "sdk/ads/max_sdk.h"

// Ad revenue for the attribution service (AdsServiceLinks::adRevenue); skipped without one.
class AdjustCustomEvent {
  public:
    AdjustCustomEvent() = delete;

    static void SendAdmobRevEvent(const sdk::AdMobAdValue& adValue);
    static void SendMaxRevEvent(const std::string& adUnitId, const sdk::MaxAdInfo& impressionData);
};
