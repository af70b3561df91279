/*
 * Loads config/services.json in three states: as shipped, missing or cut off, and with wrong
 * fields. Loading keeps what it can read, leaves the rest empty and names the trouble in the log,
 * so each test starts a LogCapture before it calls Load.
 */
#include "sdk/config/service_config.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "sdk/ads/max_sandbox.h"
#include "support/temp_assets.h"

namespace sdk {
namespace {

using engine::LogCapture;
using engine::LogLevel;
using testing_support::TempAssets;

TEST(ServiceConfigTest, TheShippedFileGivesEveryServiceItsValuesWithoutComplaint) {
    LogCapture log;
    ServiceConfig c = ServiceConfig::Load();
    EXPECT_TRUE(log.Lines().empty()) << log.Joined();

    EXPECT_TRUE(MaxSandbox::IsWellFormedSdkKey(c.max.sdkKey.Reveal()));
    // These values are checked only for being present, so an id can be replaced without touching
    // the test.
    for (const std::string* id :
         {&c.max.adUnits.banner, &c.max.adUnits.interstitial, &c.max.adUnits.rewarded,
          &c.admob.appId, &c.admob.adUnits.banner, &c.admob.adUnits.interstitial,
          &c.admob.adUnits.rewarded, &c.admob.adUnits.appOpen, &c.admob.lowEndAdUnits.banner,
          &c.admob.lowEndAdUnits.interstitial, &c.admob.lowEndAdUnits.appOpen, &c.storePackage})
        EXPECT_FALSE(id->empty());
    // A copy of the regular id would pass the check for emptiness, so the low-end unit is also
    // compared with it.
    EXPECT_NE(c.admob.lowEndAdUnits.interstitial, c.admob.adUnits.interstitial);
    EXPECT_FALSE(c.adTestDeviceIds.empty());
    EXPECT_FALSE(c.consentTestDeviceHashedIds.empty());
    EXPECT_FALSE(c.appMetrica.apiKey.empty());
    EXPECT_FALSE(c.gameAnalytics.gameKey.empty());
    EXPECT_FALSE(c.gameAnalytics.secretKey.empty());
    EXPECT_FALSE(c.adRevenue.appToken.empty());
    EXPECT_TRUE(c.privacyPolicyUrl.starts_with("https://"));
    EXPECT_TRUE(c.storeHost.starts_with("https://"));
    EXPECT_NE(c.feedbackEmail.find('@'), std::string::npos);
}

TEST(ServiceConfigTest, AMissingOrBrokenFileIsNamedAndEveryValueIsEmpty) {
    TempAssets assets;
    // The first round writes no file, so it is missing; the second writes JSON that breaks off
    // after a key. The cast gives both list elements one type, without which the loop would not
    // compile.
    for (const char* text : {static_cast<const char*>(nullptr), "{ \"max\": "}) {
        if (text) assets.Write("config/services.json", text);
        // A new capture in each round keeps the first round's message from satisfying the second.
        LogCapture log;
        ServiceConfig c = ServiceConfig::Load();
        EXPECT_TRUE(log.ContainsLevel(LogLevel::Error, "config/services.json")) << log.Joined();
        EXPECT_TRUE(c.max.sdkKey.empty());
        EXPECT_TRUE(c.admob.appId.empty());
        EXPECT_TRUE(c.adTestDeviceIds.empty());
        EXPECT_TRUE(c.privacyPolicyUrl.empty());
        EXPECT_TRUE(c.feedbackEmail.empty());
    }
}

TEST(ServiceConfigTest, AWrongFieldIsNamedByItsPathButItsValueNeverReachesTheLog) {
    TempAssets assets;
    // Holds two values of the wrong type (a list for sdkKey, a number for secretKey) and two
    // unknown fields (video and extra). The sound values beside them, banner and feedbackEmail,
    // must still be read.
    assets.Write("config/services.json", R"({
        "max": { "sdkKey": ["top-secret-key"], "adUnits": { "banner": "b", "video": "v" } },
        "gameAnalytics": { "secretKey": 12345678 },
        "links": { "feedbackEmail": "team@tidyvale.example" },
        "extra": "leaked-value"
    })");
    LogCapture log;
    ServiceConfig c = ServiceConfig::Load();
    EXPECT_TRUE(c.max.sdkKey.empty());
    EXPECT_EQ(c.max.adUnits.banner, "b");
    EXPECT_TRUE(c.gameAnalytics.secretKey.empty());
    EXPECT_EQ(c.feedbackEmail, "team@tidyvale.example");
    for (const char* path : {"max.sdkKey", "max.adUnits.video", "gameAnalytics.secretKey", "extra"})
        EXPECT_TRUE(
            log.ContainsLevel(LogLevel::Warning, "config/services.json: " + std::string(path)))
            << path << "\n"
            << log.Joined();
    // A rejected value may still be a secret, so the log may give its path but not its content,
    // even for a number such as 12345678.
    for (const char* value : {"top-secret-key", "12345678", "leaked-value"})
        EXPECT_FALSE(log.Contains(value)) << value;
}

}  // namespace
}  // namespace sdk
