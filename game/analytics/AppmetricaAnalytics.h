#pragma once

#include <string>
#include <vector>

#include "sdk/ads/admob_sdk.h"
#include "sdk/ads/max_sdk.h"

// The second analytics service: play events as one custom event with nested JSON parameters,
// and ad revenue per paid impression. Main thread only: the JSON buffer is shared.
class AppmetricaAnalytics {
  public:
    AppmetricaAnalytics() = delete;

    // The ad kinds the ad adapters report; a value's name doubles as its text.
    enum class AdFormat { Banner, MREC, Interstitial, Rewarded, NativeAd };
    static const char* AdFormatName(AdFormat format);

    // The custom event a report goes under; play events use GameData.
    enum class AnalyticsType { Extras, GameData };
    static const char* AnalyticsTypeName(AnalyticsType type);

    // {"L1":{"Mud1":"Comp"}} for the parts L1, Mud1, Comp; nothing for no parts.
    static void ReportCustomEvent(AnalyticsType type, const std::vector<std::string>& parts);

    // The JSON text the parts make: every part but the last opens an object keyed by it.
    static void WriteNestedJson(const std::vector<std::string>& parts, std::string& out);

    static void ReportRevenue_Admob(const sdk::AdMobAdValue* admobAd, AdFormat adFormat,
                                    const std::string& adUnit,
                                    const std::string& PlacementName = {});
    static void ReportRevenue_Applovin(const sdk::MaxAdInfo* maxAd, AdFormat adFormat,
                                       const std::string& PlacementName = {});

  private:
    static inline std::string buffer_;  // cleared and reused by every custom event
};
