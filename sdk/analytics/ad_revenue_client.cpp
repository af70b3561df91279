/*
 * Turns each ad revenue report into one JSON object and appends it to a shared journal; without a
 * journal, reports are dropped silently.
 */
#include "sdk/analytics/ad_revenue_client.h"

#include <nlohmann/json.hpp>

#include "engine/core/log.h"

namespace sdk {

AdRevenueClient::AdRevenueClient(std::shared_ptr<Journal> journal, SecretText appToken,
                                 std::string environment)
    : journal_(std::move(journal)),
      appToken_(std::move(appToken)),
      environment_(std::move(environment)) {
    // A missing token only warns: reports are still written, since the token is not part of them.
    if (appToken_.empty())
        engine::Log::Warning("adrevenue: no app token in the service configuration");
}

void AdRevenueClient::TrackAdRevenue(const AdRevenueEvent& event) {
    if (!journal_) return;
    nlohmann::ordered_json object;
    object["source"] = event.source;
    object["revenue"] = event.revenue;
    object["currency"] = event.currency;
    auto add = [&](const char* key, const std::string& value) {
        // An empty text leaves its key out altogether, whereas source, revenue and currency are
        // written even when empty or 0.
        if (!value.empty()) object[key] = value;
    };
    add("network", event.adRevenueNetwork);
    add("adUnit", event.adRevenueUnit);
    add("placement", event.adRevenuePlacement);
    journal_->Append(journal_service::kAdRevenue, "ad_revenue", object.dump());
}

}  // namespace sdk
