#pragma once

#include <memory>

#include "sdk/analytics/app_metrica.h"
#include "sdk/analytics/journal.h"
#include "sdk/core/secret_text.h"

namespace sdk {

// Writes to the journal under "appmetrica": custom events with their parameters, and ad
// revenue as the event "ad_revenue" with the fields that were given.
class AppMetricaClient final : public AppMetrica {
  public:
    AppMetricaClient(std::shared_ptr<Journal> journal, SecretText apiKey);

    void ReportEvent(const std::string& name) override;
    void ReportEvent(const std::string& name, const std::string& jsonParameters) override;
    void ReportAdRevenue(const AppMetricaAdRevenue& revenue) override;

  private:
    std::shared_ptr<Journal> journal_;
    SecretText apiKey_;
};

}  // namespace sdk
