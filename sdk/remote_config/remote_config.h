#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace sdk {

enum class LastFetchStatus { NoFetchYet, Success, Failure, Pending };
enum class FetchFailureReason { Invalid, Throttled, Error };

struct ConfigInfo {
    LastFetchStatus lastFetchStatus = LastFetchStatus::NoFetchYet;
    FetchFailureReason lastFetchFailureReason = FetchFailureReason::Invalid;
    int64_t fetchTimeMs = 0;         // wall-clock ms of the last successful fetch
    int64_t throttledEndTimeMs = 0;  // wall-clock ms until which fetches are refused
};

enum class ValueSource { StaticValue, DefaultValue, RemoteValue };

// One value as text, read in the type the caller wants.
struct ConfigValue {
    std::string text;
    ValueSource source = ValueSource::StaticValue;

    const std::string& StringValue() const { return text; }
    // 0 when the text is not a number.
    double DoubleValue() const;
    // 0 when the text is not a whole number ("4.5" gives 0).
    int64_t LongValue() const;
    bool BooleanValue() const;
};

struct FetchResult {
    bool canceled = false;
    bool faulted = false;
    std::string error;
};

// Remote configuration: defaults, a fetch of the server's values, and their activation.
// Called on the main thread; every answer comes on the main thread.
class RemoteConfig {
  public:
    virtual ~RemoteConfig() = default;
    virtual void SetDefaults(std::map<std::string, std::string> defaults,
                             std::function<void()> onDone) = 0;
    // A fetch newer than cacheExpirationSeconds is reused; 0 always asks the server.
    virtual void Fetch(int64_t cacheExpirationSeconds,
                       std::function<void(const FetchResult&)> onDone) = 0;
    // Makes the fetched values the ones read; `activated` is false when there was nothing new.
    virtual void Activate(std::function<void(bool activated)> onDone) = 0;
    virtual ConfigValue GetValue(const std::string& key) const = 0;
    virtual ConfigInfo Info() const = 0;
};

}  // namespace sdk
