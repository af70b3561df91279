#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace sdk {

// The outcome of the analytics service's start-up check.
enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdating,
    UnavailableUpdateRequired,
    UnavailableOther,
};
const char* DependencyStatusName(DependencyStatus status);

struct FirebaseParameter {
    std::string name;
    std::variant<std::string, int64_t, double> value;

    FirebaseParameter(std::string n, std::string v) : name(std::move(n)), value(std::move(v)) {}
    FirebaseParameter(std::string n, const char* v) : name(std::move(n)), value(std::string(v)) {}
    FirebaseParameter(std::string n, int64_t v) : name(std::move(n)), value(v) {}
    FirebaseParameter(std::string n, double v) : name(std::move(n)), value(v) {}
};

// The main analytics service.
class FirebaseAnalytics {
  public:
    virtual ~FirebaseAnalytics() = default;

    // Checks that the service can run. onChecked runs on a worker thread of the service, not
    // on the main thread; the game hands the result over itself.
    virtual void CheckAndFixDependencies(std::function<void(DependencyStatus)> onChecked) = 0;
    virtual void SetAnalyticsCollectionEnabled(bool enabled) = 0;
    // Parameters keep their order.
    virtual void LogEvent(const std::string& name,
                          const std::vector<FirebaseParameter>& parameters = {}) = 0;
};

}  // namespace sdk
