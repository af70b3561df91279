#pragma once

#include <memory>
#include <optional>

#include <nlohmann/json.hpp>

#include "sdk/core/sandbox_options.h"
#include "sdk/remote_config/remote_config.h"

namespace sdk {

enum class FetchOutcome { Success, Failure, Throttled, Pending };

// What the sandbox server answers. Read at every fetch from <data folder>/remote_config.json,
// unless set in code:
//
//   { "fetch": "success", "latencyMs": 100, "throttleSeconds": 3600,
//     "values": { "AdDelay": "45", "ABTEST_ANDROID": 1 } }
//
// "fetch" is "success" (the default), "failure", "throttled" or "pending"; values may be texts,
// numbers or true/false. Without the file the server cannot be reached and fetches fail.
struct RemoteConfigServer {
    FetchOutcome outcome = FetchOutcome::Success;
    int64_t latencyMs = 0;
    int64_t throttleSeconds = 3600;
    std::map<std::string, std::string> values;

    static RemoteConfigServer FromJson(const nlohmann::json& document, const std::string& file);
};

// A pending fetch completes without a fault while the service's status stays Pending.
class RemoteConfigSandbox final : public RemoteConfig {
  public:
    explicit RemoteConfigSandbox(SandboxOptions options = {});
    ~RemoteConfigSandbox() override;
    // Stops the service's thread: nothing it has not run yet runs, later calls are dropped.
    // The destructor does it too; the services stop all their threads before any of them goes.
    void Shutdown();

    void SetDefaults(std::map<std::string, std::string> defaults,
                     std::function<void()> onDone) override;
    void Fetch(int64_t cacheExpirationSeconds,
               std::function<void(const FetchResult&)> onDone) override;
    void Activate(std::function<void(bool activated)> onDone) override;
    ConfigValue GetValue(const std::string& key) const override;
    ConfigInfo Info() const override;

    // Sandbox controls: a server set here replaces the file; nothing goes back to the file.
    void SetServer(std::optional<RemoteConfigServer> server);
    // Overrides only the outcome, whatever the server says.
    void SetFetchOutcome(std::optional<FetchOutcome> outcome);
    void WaitIdle();

    struct Shared;

  private:
    std::shared_ptr<Shared> shared_;
};

inline constexpr std::string_view kRemoteConfigFileName = "remote_config.json";

}  // namespace sdk
