/*
 * Fetches remote values once and hands the "AdDelay" number to GameConfigurationManager. The steps
 * run as a chain: wait for Firebase, set defaults, fetch, activate, apply. Each service callback
 * looks the component up by id before touching it, because it may be destroyed while the service
 * works. Setup must come before Start, and a fetch whose status is not Success leaves the current
 * delay untouched.
 */
#include "game/ads/FirebaseRemoteConfig.h"

#include <charconv>
#include <ctime>
#include <map>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/number_text.h"
#include "engine/core/world.h"
#include "game/ads/GameConfigurationManager.h"
#include "game/analytics/Analytics.h"

using engine::Log;

namespace {

// A whole number and nothing else ("45"; not "4.5", not "45s").
bool ParseWholeNumber(const std::string& text, int& value) {
    const char* end = text.data() + text.size();
    auto [next, error] = std::from_chars(text.data(), end, value);
    // from_chars stops at the first character it cannot use, so next must reach the end: "45s"
    // stops at the s. "-5" passes; an empty text or a number too big for int does not.
    return error == std::errc() && next == end && !text.empty();
}

std::string UtcText(int64_t ms) {
    // Whole seconds only: 1500 ms gives "1970-01-01 00:00:01".
    const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
    return text;
}

float VersionNumber(const std::string& version) {
    float value = 0;
    // Reads the leading number and ignores the rest: "1.5.2" gives 1.5 and "1.10" gives 1.1. Text
    // with no number at the start leaves 0.
    std::from_chars(version.data(), version.data() + version.size(), value);
    return value;
}

}  // namespace

void FirebaseRemoteConfig::Setup(sdk::RemoteConfig* remoteConfig, std::string appVersion,
                                 GameConfigurationManager* configurationManager) {
    remoteConfig_ = remoteConfig;
    appVersion_ = std::move(appVersion);
    configurationManager_ = configurationManager;
}

void FirebaseRemoteConfig::Start() {
    id = "ABTEST_ANDROID";
    if (!remoteConfig_) {
        Log::Error("FirebaseRemoteConfig: no remote configuration service; the ad delay stays");
        return;
    }
    // The routine looks once per frame with no time limit, so while Firebase is not ready nothing
    // is fetched.
    StartRoutine(WaitForFirebaseThenConfigure());
}

engine::Routine FirebaseRemoteConfig::WaitForFirebaseThenConfigure() {
    while (!Analytics::FirebaseReady()) co_await engine::NextFrame{};
    SetDefaultsThenFetch();
}

void FirebaseRemoteConfig::SetDefaultsThenFetch() {
    androidVersion = VersionNumber(appVersion_);
    iOSVersion = androidVersion;
    // The version defaults are the version as a number ("1.5"; "1.0" reads as "1").
    const std::string version = engine::NumberText(androidVersion);
    std::map<std::string, std::string> defaults{
        {"ABTEST_ANDROID", "0"},
        {"iOSVersion", version},
        {"AndroidVersion", version},
        {"AdDelay", "0"},
    };
    remoteConfig_->SetDefaults(std::move(defaults), [this, self = Id()] {
        if (!engine::Object::Find(self)) return;
        Log::Info("RemoteConfig configured and ready!");
        FetchDataAsync();
    });
}

void FirebaseRemoteConfig::FetchDataAsync() {
    Log::Info("Fetching data...");
    remoteConfig_->Fetch(0, [this, self = Id()](const sdk::FetchResult& result) {
        if (engine::Object::Find(self)) FetchComplete(result);
    });
}

void FirebaseRemoteConfig::FetchComplete(const sdk::FetchResult& result) {
    // These branches only log how the call ended; the service's own status below decides what
    // happens next.
    if (result.canceled)
        Log::Info("Fetch canceled.");
    else if (result.faulted)
        Log::Info("Fetch encountered an error.");
    else
        Log::Info("Fetch completed successfully!");

    const sdk::ConfigInfo info = remoteConfig_->Info();
    switch (info.lastFetchStatus) {
        case sdk::LastFetchStatus::Pending:
            Log::Info("Latest Fetch call still pending.");
            break;
        case sdk::LastFetchStatus::Failure:
            if (info.lastFetchFailureReason == sdk::FetchFailureReason::Throttled)
                Log::Info("Fetch throttled until " + UtcText(info.throttledEndTimeMs));
            else
                Log::Info("Fetch failed for unknown reason");
            break;
        case sdk::LastFetchStatus::Success:
            // The activation flag is ignored: the values are applied whether it is true or false.
            remoteConfig_->Activate([this, self = Id()](bool) {
                if (engine::Object::Find(self)) ApplyFetchedValues();
            });
            break;
        case sdk::LastFetchStatus::NoFetchYet:
            break;
    }
}

void FirebaseRemoteConfig::ApplyFetchedValues() {
    Log::Info("Remote data loaded and ready (last fetch time " +
              UtcText(remoteConfig_->Info().fetchTimeMs) + ").");
    const std::string adDelay = remoteConfig_->GetValue("AdDelay").StringValue();
    int seconds = 0;
    // Text that is not a whole number changes no delay, yet isInitialized is still set below. The
    // "0" default does parse, so if it is what comes back, zero seconds are applied.
    if (ParseWholeNumber(adDelay, seconds)) {
        GameConfigurationManager* manager = configurationManager_;
        if (!manager) manager = world().FindObjectOfType<GameConfigurationManager>(true);
        if (manager)
            manager->ApplyAdDelayConfiguration(seconds);
        else
            Log::Warning("FirebaseRemoteConfig: no GameConfigurationManager for the ad delay");
    }
    isInitialized = true;
}
