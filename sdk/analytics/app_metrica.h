#pragma once

#include <optional>
#include <string>

namespace sdk {

enum class AppMetricaAdType { Native, Banner, Rewarded, Interstitial, Mrec, Other };
const char* AppMetricaAdTypeName(AppMetricaAdType type);

struct AppMetricaAdRevenue {
    double adRevenue = 0;
    std::string currency;
    std::optional<AppMetricaAdType> adType;
    std::string adNetwork;
    std::string adUnitId;
    std::string adPlacementName;
    std::string precision;
};

// The second analytics service: custom events with JSON parameters, and ad revenue.
class AppMetrica {
  public:
    virtual ~AppMetrica() = default;
    virtual void ReportEvent(const std::string& name) = 0;
    // `jsonParameters` is a JSON text (an object, or a bare quoted name).
    virtual void ReportEvent(const std::string& name, const std::string& jsonParameters) = 0;
    virtual void ReportAdRevenue(const AppMetricaAdRevenue& revenue) = 0;
};

}  // namespace sdk
