/*
 * Turns custom events and ad revenue into AppMetrica reports. Custom events are written as nested
 * JSON into the shared buffer_ and sent under the name their type gives. The two revenue methods
 * each fill one sdk::AppMetricaAdRevenue from their own ad network's data, then hand it to Report,
 * which sends it. Both paths end in Analytics::Notify, so listeners hear of a report even when no
 * AppMetrica client is connected.
 */
#include "game/analytics/AppmetricaAnalytics.h"

#include <algorithm>
#include <cctype>

#include "game/analytics/Analytics.h"
#include "sdk/analytics/app_metrica.h"

namespace {

sdk::AppMetricaAdType AdTypeOf(AppmetricaAnalytics::AdFormat format) {
    using F = AppmetricaAnalytics::AdFormat;
    switch (format) {
        case F::Banner:
            return sdk::AppMetricaAdType::Banner;
        case F::MREC:
            return sdk::AppMetricaAdType::Mrec;
        case F::Interstitial:
            return sdk::AppMetricaAdType::Interstitial;
        case F::Rewarded:
            return sdk::AppMetricaAdType::Rewarded;
        case F::NativeAd:
            return sdk::AppMetricaAdType::Native;
    }
    // Reached only by a value outside the enumerators, such as a cast integer, since every listed
    // format returns from the switch above.
    return sdk::AppMetricaAdType::Other;
}

// Placements are only told apart for full-screen ads.
std::string PlacementOf(AppmetricaAnalytics::AdFormat format, const std::string& placement) {
    using F = AppmetricaAnalytics::AdFormat;
    // An Interstitial placed at "Level_End" gives "level_end"; a Banner with the same placement
    // gives an empty string.
    if ((format != F::Interstitial && format != F::Rewarded) || placement.empty()) return {};
    std::string lower = placement;
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char can hold for bytes above 127.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

// Expects adType to be set, because the listener text below dereferences it; both revenue methods
// fill it first. The service gets the full double, while listeners get std::to_string's six
// decimals, so 0.0025 reads "0.002500 USD".
void Report(const sdk::AppMetricaAdRevenue& revenue) {
    if (sdk::AppMetrica* service = Analytics::services().appMetrica)
        service->ReportAdRevenue(revenue);
    Analytics::Notify({"appmetrica",
                       "ad_revenue",
                       std::to_string(revenue.adRevenue) + " " + revenue.currency,
                       {"adType=" + std::string(sdk::AppMetricaAdTypeName(*revenue.adType)),
                        "adNetwork=" + revenue.adNetwork, "adUnitId=" + revenue.adUnitId,
                        "adPlacementName=" + revenue.adPlacementName}});
}

}  // namespace

const char* AppmetricaAnalytics::AdFormatName(AdFormat format) {
    switch (format) {
        case AdFormat::Banner:
            return "Banner";
        case AdFormat::MREC:
            return "MREC";
        case AdFormat::Interstitial:
            return "Interstitial";
        case AdFormat::Rewarded:
            return "Rewarded";
        case AdFormat::NativeAd:
            return "NativeAd";
    }
    return "";
}

const char* AppmetricaAnalytics::AnalyticsTypeName(AnalyticsType type) {
    return type == AnalyticsType::Extras ? "Extras" : "GameData";
}

void AppmetricaAnalytics::WriteNestedJson(const std::vector<std::string>& parts, std::string& out) {
    out.clear();
    if (parts.empty()) return;
    // For L1, Mud1, Comp the loop writes {"L1":{"Mud1": and the lines after it add "Comp" and two
    // closing braces, one per opened object. A single part skips the loop and comes out as a bare
    // quoted string.
    for (size_t i = 0; i + 1 < parts.size(); ++i) out += "{\"" + parts[i] + "\":";
    out += "\"" + parts.back() + "\"";
    out.append(parts.size() - 1, '}');
}

void AppmetricaAnalytics::ReportCustomEvent(AnalyticsType type,
                                            const std::vector<std::string>& parts) {
    if (parts.empty()) return;
    WriteNestedJson(parts, buffer_);
    const std::string name = AnalyticsTypeName(type);
    if (sdk::AppMetrica* service = Analytics::services().appMetrica)
        service->ReportEvent(name, buffer_);
    Analytics::Notify({"appmetrica", name, buffer_, {}});
}

void AppmetricaAnalytics::ReportRevenue_Admob(const sdk::AdMobAdValue* admobAd, AdFormat adFormat,
                                              const std::string& adUnit,
                                              const std::string& PlacementName) {
    if (!admobAd) return;
    // The amount arrives in millionths, so 2500000 becomes 2.5. A float keeps 24 significant bits,
    // so above 16777216 millionths the last digits may be rounded.
    sdk::AppMetricaAdRevenue revenue;
    // Single precision, as the service's own sample computes it, then widened.
    revenue.adRevenue = static_cast<double>(static_cast<float>(admobAd->valueMicros) / 1000000.0f);
    revenue.currency = "USD";
    revenue.adType = AdTypeOf(adFormat);
    revenue.adNetwork = "Admob_Native";
    revenue.adUnitId = adUnit;
    revenue.adPlacementName = PlacementOf(adFormat, PlacementName);
    Report(revenue);
}

void AppmetricaAnalytics::ReportRevenue_Applovin(const sdk::MaxAdInfo* maxAd, AdFormat adFormat,
                                                 const std::string& PlacementName) {
    if (!maxAd) return;
    sdk::AppMetricaAdRevenue revenue;
    // Taken as it stands, without the division by a million that the AdMob path needs.
    revenue.adRevenue = maxAd->revenue;
    revenue.currency = "USD";
    revenue.adType = AdTypeOf(adFormat);
    // The network is read from each ad here, whereas the AdMob path reports one fixed name.
    revenue.adNetwork = maxAd->networkName;
    revenue.adUnitId = maxAd->adUnitIdentifier;
    revenue.adPlacementName = PlacementOf(adFormat, PlacementName);
    Report(revenue);
}
