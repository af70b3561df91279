/*
 * Writes analytics events to a journal and plays out a start-up check whose result is set in
 * advance. SetReadiness stores the status and delay, and CheckAndFixDependencies copies them and
 * reports later on the client's own thread. LogEvent does not wait for that check: it writes on
 * the caller's thread, subject only to the collection switch and the presence of a journal.
 */
#include "sdk/analytics/firebase_analytics_client.h"

#include <nlohmann/json.hpp>

namespace sdk {

const char* DependencyStatusName(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::Available:
            return "Available";
        case DependencyStatus::UnavailableDisabled:
            return "UnavailableDisabled";
        case DependencyStatus::UnavailableInvalid:
            return "UnavailableInvalid";
        case DependencyStatus::UnavailableMissing:
            return "UnavailableMissing";
        case DependencyStatus::UnavailablePermission:
            return "UnavailablePermission";
        case DependencyStatus::UnavailableUpdating:
            return "UnavailableUpdating";
        case DependencyStatus::UnavailableUpdateRequired:
            return "UnavailableUpdateRequired";
        case DependencyStatus::UnavailableOther:
            return "UnavailableOther";
    }
    return "?";
}

FirebaseAnalyticsClient::FirebaseAnalyticsClient(std::shared_ptr<Journal> journal,
                                                 SandboxOptions options)
    : journal_(std::move(journal)), thread_("firebase", std::move(options.clock)) {}

FirebaseAnalyticsClient::~FirebaseAnalyticsClient() {
    // Stopped here while the other members still exist.
    thread_.Stop();
}

// Both values change under one lock, so a check cannot pair a new status with an old delay. A
// check already posted keeps the values it copied.
void FirebaseAnalyticsClient::SetReadiness(DependencyStatus status, int64_t delayMs) {
    std::lock_guard lock(mutex_);
    readiness_ = status;
    readinessDelayMs_ = delayMs;
}

void FirebaseAnalyticsClient::CheckAndFixDependencies(
    std::function<void(DependencyStatus)> onChecked) {
    DependencyStatus status;
    int64_t delay;
    {
        std::lock_guard lock(mutex_);
        status = readiness_;
        delay = readinessDelayMs_;
    }
    // The task owns its status and callback and does not use `this`. An empty callback is accepted
    // and ignored.
    thread_.PostAfter(delay, [status, onChecked = std::move(onChecked)] {
        if (onChecked) onChecked(status);
    });
}

void FirebaseAnalyticsClient::SetAnalyticsCollectionEnabled(bool enabled) {
    collectionEnabled_ = enabled;
}

void FirebaseAnalyticsClient::LogEvent(const std::string& name,
                                       const std::vector<FirebaseParameter>& parameters) {
    // Events logged while collection is off are dropped, not held back for later.
    if (!collectionEnabled_ || !journal_) return;
    // Starting from an explicit object matters when there are no parameters: a default value would
    // be written as null instead of {}.
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    // Each value keeps its type, so an int64_t 3 is written as 3 and a string "3" stays quoted. A
    // repeated name keeps its first position but takes the last value.
    for (const auto& p : parameters)
        std::visit([&](const auto& value) { object[p.name] = value; }, p.value);
    journal_->Append(journal_service::kFirebase, name, object.dump());
}

}  // namespace sdk
