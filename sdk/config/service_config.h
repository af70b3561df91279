#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "sdk/core/secret_text.h"

namespace sdk {

// The ad units of one network; a network leaves the kinds it does not serve empty.
struct AdUnitIds {
    std::string banner;
    std::string interstitial;
    std::string rewarded;
    std::string appOpen;
    std::string mrec;
};

// Identifiers, keys and addresses of the services the game talks to, read from the asset
// "config/services" (assets/config/services.json). None of them lives in code.
struct ServiceConfig {
    struct Max {
        SecretText sdkKey;
        AdUnitIds adUnits;
    } max;
    struct AdMob {
        std::string appId;
        AdUnitIds adUnits;
        AdUnitIds lowEndAdUnits;  // used instead of adUnits on low-end devices
    } admob;
    // Devices that are served test ads, and the hashed ids the consent debug settings name.
    std::vector<std::string> adTestDeviceIds;
    std::vector<std::string> consentTestDeviceHashedIds;

    struct AppMetrica {
        SecretText apiKey;
    } appMetrica;
    struct GameAnalytics {
        SecretText gameKey;
        SecretText secretKey;
    } gameAnalytics;
    struct AdRevenue {
        SecretText appToken;
        std::string environment;  // "sandbox" or "production"
    } adRevenue;

    std::string privacyPolicyUrl;
    std::string storeHost;     // the store's web address, e.g. "https://play.google.com"
    std::string storePackage;  // the app's package identifier on the store
    std::string feedbackEmail;

    // Reads the configuration asset. A missing or broken file, or a field of the wrong type,
    // gives a log line naming the file (never a value) and empty values for what is missing.
    static ServiceConfig Load(const std::string& resourceName = "config/services");
    // The same from a parsed document; `file` names it in the log lines.
    static ServiceConfig FromJson(const nlohmann::json& document, const std::string& file);
};

}  // namespace sdk
