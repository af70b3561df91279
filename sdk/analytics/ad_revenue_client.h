#pragma once

#include <memory>
#include <string>

#include "sdk/analytics/ad_revenue_tracker.h"
#include "sdk/analytics/journal.h"
#include "sdk/core/secret_text.h"

namespace sdk {

// Writes each revenue report to the journal under "adrevenue" as the event "ad_revenue".
class AdRevenueClient final : public AdRevenueTracker {
  public:
    AdRevenueClient(std::shared_ptr<Journal> journal, SecretText appToken, std::string environment);

    void TrackAdRevenue(const AdRevenueEvent& event) override;
    const std::string& environment() const { return environment_; }

  private:
    std::shared_ptr<Journal> journal_;
    SecretText appToken_;
    std::string environment_;
};

}  // namespace sdk
