/*
 * Fills a ServiceConfig from a JSON document, one section at a time. Load fetches the asset and
 * passes it to FromJson, which puts a JsonFields reader over the root and over each section found.
 * All readers add to one list of problems, logged together at the end, and the configuration is
 * returned whatever that list holds.
 */
#include "sdk/config/service_config.h"

#include "engine/assets/resources.h"
#include "engine/core/log.h"
#include "sdk/core/json_fields.h"

namespace sdk {

using nlohmann::json;

namespace {

AdUnitIds ReadAdUnits(JsonFields& parent, std::string_view key,
                      std::vector<std::string>& problems) {
    AdUnitIds ids;
    const json* object = parent.Object(key);
    // Without an object under the key, all five ids stay empty.
    if (!object) return ids;
    JsonFields f(*object, parent.PathOf(key), problems);
    ids.banner = f.String("banner");
    ids.interstitial = f.String("interstitial");
    ids.rewarded = f.String("rewarded");
    ids.appOpen = f.String("appOpen");
    ids.mrec = f.String("mrec");
    // This list repeats the keys read above, so a new ad kind needs an entry in both places; the
    // same holds for each section below.
    f.RejectUnknown({"banner", "interstitial", "rewarded", "appOpen", "mrec"});
    return ids;
}

// Runs `read` on the object under key, if there is one.
template <typename Read>
void Section(JsonFields& parent, std::string_view key, std::vector<std::string>& problems,
             Read read) {
    // A missing section skips `read`, so its fields keep their default empty values. `read` runs
    // before this returns, which lets the callers capture their locals by reference.
    if (const json* object = parent.Object(key)) {
        JsonFields f(*object, parent.PathOf(key), problems);
        read(f);
    }
}

}  // namespace

ServiceConfig ServiceConfig::FromJson(const json& document, const std::string& file) {
    ServiceConfig config;
    std::vector<std::string> problems;
    JsonFields root(document, "", problems);

    Section(root, "max", problems, [&](JsonFields& f) {
        // Keys and tokens are wrapped in SecretText as soon as they are read; ids such as the
        // AdMob appId stay plain strings.
        config.max.sdkKey = SecretText(f.String("sdkKey"));
        config.max.adUnits = ReadAdUnits(f, "adUnits", problems);
        f.RejectUnknown({"sdkKey", "adUnits"});
    });
    Section(root, "admob", problems, [&](JsonFields& f) {
        config.admob.appId = f.String("appId");
        config.admob.adUnits = ReadAdUnits(f, "adUnits", problems);
        // Both sets have the same shape and share one reader; the key passed in becomes part of
        // the path, which tells their problems apart.
        config.admob.lowEndAdUnits = ReadAdUnits(f, "lowEndAdUnits", problems);
        f.RejectUnknown({"appId", "adUnits", "lowEndAdUnits"});
    });
    Section(root, "testDevices", problems, [&](JsonFields& f) {
        config.adTestDeviceIds = f.Strings("ads");
        config.consentTestDeviceHashedIds = f.Strings("consentHashedIds");
        f.RejectUnknown({"ads", "consentHashedIds"});
    });
    Section(root, "appMetrica", problems, [&](JsonFields& f) {
        config.appMetrica.apiKey = SecretText(f.String("apiKey"));
        f.RejectUnknown({"apiKey"});
    });
    Section(root, "gameAnalytics", problems, [&](JsonFields& f) {
        config.gameAnalytics.gameKey = SecretText(f.String("gameKey"));
        config.gameAnalytics.secretKey = SecretText(f.String("secretKey"));
        f.RejectUnknown({"gameKey", "secretKey"});
    });
    Section(root, "adRevenue", problems, [&](JsonFields& f) {
        config.adRevenue.appToken = SecretText(f.String("appToken"));
        config.adRevenue.environment = f.String("environment");
        f.RejectUnknown({"appToken", "environment"});
    });
    // This section has no struct of its own: its values land directly in ServiceConfig, partly
    // under other names, such as "privacyPolicy" in privacyPolicyUrl.
    Section(root, "links", problems, [&](JsonFields& f) {
        config.privacyPolicyUrl = f.String("privacyPolicy");
        config.storeHost = f.String("storeHost");
        config.storePackage = f.String("storePackage");
        config.feedbackEmail = f.String("feedbackEmail");
        f.RejectUnknown({"privacyPolicy", "storeHost", "storePackage", "feedbackEmail"});
    });
    root.RejectUnknown(
        {"max", "admob", "testDevices", "appMetrica", "gameAnalytics", "adRevenue", "links"});

    // Only paths and what is wrong: values may be keys.
    for (const auto& problem : problems) engine::Log::Warning(file + ": " + problem);
    return config;
}

ServiceConfig ServiceConfig::Load(const std::string& resourceName) {
    json document;
    std::string error;
    if (!engine::Resources::LoadJson(resourceName, document, error)) {
        engine::Log::Error("Service configuration unavailable, services get empty values: " +
                           error);
        // Callers get a default configuration rather than a failure, so the log line is the only
        // sign that loading went wrong.
        return {};
    }
    // The extension is added for the log lines only: "config/services" is reported as
    // "config/services.json".
    return FromJson(document, resourceName + ".json");
}

}  // namespace sdk
