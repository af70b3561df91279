/*
 * Turns custom events and ad revenue into journal entries whose payload is JSON text. Both kinds
 * of report go straight to the journal on the caller's thread, and without a journal they are
 * dropped silently. The API key is only checked for being empty and does not affect what is
 * written.
 */
#include "sdk/analytics/app_metrica_client.h"

#include <nlohmann/json.hpp>

#include "engine/core/log.h"

namespace sdk {

const char* AppMetricaAdTypeName(AppMetricaAdType type) {
    switch (type) {
        case AppMetricaAdType::Native:
            return "Native";
        case AppMetricaAdType::Banner:
            return "Banner";
        case AppMetricaAdType::Rewarded:
            return "Rewarded";
        case AppMetricaAdType::Interstitial:
            return "Interstitial";
        case AppMetricaAdType::Mrec:
            return "Mrec";
        case AppMetricaAdType::Other:
            return "Other";
    }
    // Reached only by a value outside the enumerators, such as one made by a cast.
    return "?";
}

AppMetricaClient::AppMetricaClient(std::shared_ptr<Journal> journal, SecretText apiKey)
    : journal_(std::move(journal)), apiKey_(std::move(apiKey)) {
    if (apiKey_.empty())
        engine::Log::Warning("appmetrica: no API key in the service configuration");
}

void AppMetricaClient::ReportEvent(const std::string& name) {
    // The empty object keeps the payload valid JSON for an event without parameters.
    if (journal_) journal_->Append(journal_service::kAppMetrica, name, "{}");
}

void AppMetricaClient::ReportEvent(const std::string& name, const std::string& jsonParameters) {
    if (!journal_) return;
    // accept checks the syntax without throwing. A quoted "name" passes as a JSON string; a bare
    // name or an empty text does not.
    if (!nlohmann::json::accept(jsonParameters)) {
        // Kept, as a text, so the journal still shows what the game sent.
        engine::Log::Warning("appmetrica: parameters of \"" + name + "\" are not JSON");
        // Wrapping the text as a JSON string quotes and escapes it, so level=3 is stored as
        // "level=3" and the payload stays valid JSON.
        journal_->Append(journal_service::kAppMetrica, name, nlohmann::json(jsonParameters).dump());
        return;
    }
    // Valid text goes in unchanged, so its key order and spacing are kept.
    journal_->Append(journal_service::kAppMetrica, name, jsonParameters);
}

void AppMetricaClient::ReportAdRevenue(const AppMetricaAdRevenue& revenue) {
    if (!journal_) return;
    nlohmann::ordered_json object;
    object["revenue"] = revenue.adRevenue;
    object["currency"] = revenue.currency;
    // An unset type leaves the key out, which keeps "not given" distinct from Other.
    if (revenue.adType) object["adType"] = AppMetricaAdTypeName(*revenue.adType);
    auto add = [&](const char* key, const std::string& value) {
        if (!value.empty()) object[key] = value;
    };
    add("adNetwork", revenue.adNetwork);
    add("adUnitId", revenue.adUnitId);
    add("adPlacementName", revenue.adPlacementName);
    add("precision", revenue.precision);
    journal_->Append(journal_service::kAppMetrica, "ad_revenue", object.dump());
}

}  // namespace sdk
