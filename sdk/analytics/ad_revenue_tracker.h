#pragma once

#include <string>

namespace sdk {

// One ad impression's revenue for the attribution service.
struct AdRevenueEvent {
    std::string source;  // which ad SDK earned it, e.g. "admob_sdk"
    double revenue = 0;
    std::string currency;
    std::string adRevenueNetwork;
    std::string adRevenueUnit;
    std::string adRevenuePlacement;
};

// The attribution service the game sends ad revenue to.
class AdRevenueTracker {
  public:
    virtual ~AdRevenueTracker() = default;
    virtual void TrackAdRevenue(const AdRevenueEvent& event) = 0;
};

}  // namespace sdk
