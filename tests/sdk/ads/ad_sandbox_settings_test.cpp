/*
 * Checks how the sandbox settings of an ad network are put together from defaults, a JSON file in
 * the data folder and the run flags. The file tests write ads_sandbox.json to a temporary folder,
 * load the section of one network and compare both the resulting fields and the captured log. A
 * wrong setting costs only itself and a warning, while an unreadable file costs all settings and
 * logs an error. The flag test skips the file and applies flags to settings filled in by hand.
 */
#include "sdk/ads/ad_sandbox_settings.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "sdk/sdk_test_support.h"

namespace sdk {
namespace {

using engine::LogCapture;
using engine::LogLevel;
using sdk_testing::TempDataFolder;

TEST(AdSandboxSettingsTest, TheSandboxFileSetsEachNetworkSeparately) {
    TempDataFolder data;
    data.Write("ads_sandbox.json", R"({
        // comments are allowed, for notes on a test setup
        "max": { "fill": 0.25, "seed": 77, "loadLatencyMs": 300, "initLatencyMs": 50,
                 "noFill": { "code": 204, "message": "nothing" },
                 "loadFailures": [ { "kind": "interstitial", "count": 3, "code": 2, "message": "net" } ],
                 "showFailures": [ { "kind": "rewarded", "code": 9 } ],
                 "revenue": { "rewarded": { "value": 0.5, "currency": "EUR", "network": "N",
                                            "precision": "exact" } },
                 "rewardedSeconds": 8, "reward": { "label": "gems", "amount": 4 },
                 "bannerRefreshSeconds": 12 },
        "admob": { "fill": "never" }
    })");
    // The capture has to exist before the loads, since it is their messages that are checked.
    LogCapture log;
    AdSandboxSettings max = AdSandboxSettings::LoadFromDataFolder("max");
    AdSandboxSettings admob = AdSandboxSettings::LoadFromDataFolder("admob");
    // An empty log shows that the comment inside the JSON and every key used above are accepted
    // without a warning.
    EXPECT_TRUE(log.Lines().empty()) << log.Joined();

    EXPECT_EQ(max.fill, FillMode::Rate);
    EXPECT_DOUBLE_EQ(max.fillRate, 0.25);
    EXPECT_EQ(max.seed, 77u);
    EXPECT_EQ(max.loadLatencyMs, 300);
    EXPECT_EQ(max.initLatencyMs, 50);
    EXPECT_EQ(max.noFill, (AdError{204, "nothing"}));
    ASSERT_EQ(max.loadFailures.size(), 1u);
    EXPECT_EQ(max.loadFailures[0].kind, AdKind::Interstitial);
    EXPECT_EQ(max.loadFailures[0].count, 3);
    EXPECT_EQ(max.loadFailures[0].error, (AdError{2, "net"}));
    ASSERT_EQ(max.showFailures.size(), 1u);
    // The show failure in the file gives no count, and a missing count means one failure.
    EXPECT_EQ(max.showFailures[0].count, 1);
    const AdRevenue& rewarded = max.RevenueOf(AdKind::Rewarded);
    EXPECT_DOUBLE_EQ(rewarded.value, 0.5);
    EXPECT_EQ(rewarded.currency, "EUR");
    EXPECT_EQ(rewarded.networkName, "N");
    EXPECT_EQ(rewarded.precision, "exact");
    // The file prices only rewarded ads, so the banner keeps the revenue of a default-constructed
    // settings object.
    EXPECT_DOUBLE_EQ(max.RevenueOf(AdKind::Banner).value,
                     AdSandboxSettings{}.RevenueOf(AdKind::Banner).value);
    EXPECT_EQ(max.rewardedSeconds, 8);
    EXPECT_EQ(max.reward.label, "gems");
    // The file gives seconds and the field holds milliseconds: 12 * 1000 = 12000.
    EXPECT_EQ(max.bannerRefreshMs, 12000);

    EXPECT_EQ(admob.fill, FillMode::Never);
    // The 300 ms latency belongs to the "max" section and must not leak into this one.
    EXPECT_EQ(admob.loadLatencyMs, 0);
}

TEST(AdSandboxSettingsTest, WithoutAFileTheNetworksAlwaysFillAtOnceAndSayNothing) {
    TempDataFolder data;
    LogCapture log;
    AdSandboxSettings s = AdSandboxSettings::LoadFromDataFolder("max");
    EXPECT_EQ(s.fill, FillMode::Always);
    EXPECT_EQ(s.loadLatencyMs, 0);
    EXPECT_TRUE(s.loadFailures.empty());
    EXPECT_TRUE(log.Lines().empty());
}

TEST(AdSandboxSettingsTest, ABrokenFileIsNamedInTheLogAndTheDefaultsAreUsed) {
    TempDataFolder data;
    // The text stops after a comma with both objects still open, so the parser fails after it has
    // already seen a valid "never". The fill must still be Always, which shows that nothing from a
    // half-read file is applied.
    data.Write("ads_sandbox.json", R"({ "max": { "fill": "never", )");
    LogCapture log;
    AdSandboxSettings s = AdSandboxSettings::LoadFromDataFolder("max");
    EXPECT_EQ(s.fill, FillMode::Always);
    EXPECT_TRUE(log.ContainsLevel(LogLevel::Error, data.File("ads_sandbox.json").string()))
        << log.Joined();
    EXPECT_TRUE(log.Contains("not valid JSON"));
}

TEST(AdSandboxSettingsTest, MistakesAreReportedOneByOneAndKeepTheirDefaults) {
    TempDataFolder data;
    // Five different mistakes in one file: an unknown word, a wrong type, a misspelt key, an
    // unknown ad kind in a list and an unknown ad kind as a key. Reading has to go on after each
    // of them for all five to be reported.
    data.Write("ads_sandbox.json", R"({ "max": {
        "fill": "sometimes", "loadLatencyMs": "fast", "seeed": 3,
        "loadFailures": [ { "kind": "video", "count": 1 } ],
        "revenue": { "popup": { "value": 1 } } } })");
    LogCapture log;
    AdSandboxSettings s = AdSandboxSettings::LoadFromDataFolder("max");
    EXPECT_EQ(s.fill, FillMode::Always);
    EXPECT_EQ(s.loadLatencyMs, 0);
    // A failure entry with an unknown kind is dropped as a whole; its valid count does not keep it
    // alive.
    EXPECT_TRUE(s.loadFailures.empty());
    // Warnings name the setting by its full path, with the index for list entries, so a user can
    // find the spot in the file.
    for (const char* path : {"max.fill", "max.loadLatencyMs", "max.seeed",
                             "max.loadFailures[0].kind", "max.revenue.popup"})
        EXPECT_TRUE(log.ContainsLevel(LogLevel::Warning, path)) << path << "\n" << log.Joined();
    for (const auto& line : log.Lines())
        EXPECT_NE(line.text.find("ads_sandbox.json"), std::string::npos) << line.text;
}

// Numbers that would overflow the clock arithmetic or flood the journal (a banner refreshing
// every millisecond) are refused with the file and the setting named; a number beyond any
// double refuses the whole file, and the game goes on with the defaults.
TEST(AdSandboxSettingsTest, ExtremeNumbersAreRefusedWithTheirRangeAndTheDefaultsStay) {
    TempDataFolder data;
    // These values are valid JSON numbers, so the file parses and each one is refused by itself.
    // The refresh period is tried from both ends: 0 in one section, and in the other
    // 9223372036854775807 seconds, which is the largest signed 64-bit value and would overflow
    // when multiplied by 1000.
    data.Write("ads_sandbox.json", R"({ "max": {
        "loadLatencyMs": 9223372036854775807, "initLatencyMs": -5, "seed": 18446744073709551615,
        "rewardedSeconds": 4294967296, "bannerRefreshSeconds": 0,
        "loadFailures": [ { "kind": "banner", "count": 1e12, "code": 99999999999 } ],
        "revenue": { "banner": { "value": 1e300 } } },
      "admob": { "bannerRefreshSeconds": 9223372036854775807 } })");
    LogCapture log;
    AdSandboxSettings max = AdSandboxSettings::LoadFromDataFolder("max");
    AdSandboxSettings admob = AdSandboxSettings::LoadFromDataFolder("admob");
    // Comparing with a default object instead of literals keeps this test valid when a default
    // changes.
    const AdSandboxSettings defaults;
    EXPECT_EQ(max.loadLatencyMs, defaults.loadLatencyMs);
    EXPECT_EQ(max.initLatencyMs, defaults.initLatencyMs);
    EXPECT_EQ(max.seed, defaults.seed);
    EXPECT_EQ(max.rewardedSeconds, defaults.rewardedSeconds);
    EXPECT_EQ(max.bannerRefreshMs, defaults.bannerRefreshMs);
    EXPECT_EQ(admob.bannerRefreshMs, defaults.bannerRefreshMs);
    EXPECT_DOUBLE_EQ(max.RevenueOf(AdKind::Banner).value, defaults.RevenueOf(AdKind::Banner).value);
    for (const char* path :
         {"max.loadLatencyMs", "max.initLatencyMs", "max.seed", "max.rewardedSeconds",
          "max.bannerRefreshSeconds", "max.loadFailures[0].count", "max.loadFailures[0].code",
          "max.revenue.banner.value", "admob.bannerRefreshSeconds"})
        EXPECT_TRUE(log.ContainsLevel(LogLevel::Warning, path)) << path << "\n" << log.Joined();

    // 1e400 is above the largest double, about 1.8e308, so this is a failure of the whole file: an
    // error that names the file, not a warning that names a setting.
    data.Write("ads_sandbox.json", R"({ "max": { "loadLatencyMs": 1e400 } })");
    LogCapture overflow;
    EXPECT_EQ(AdSandboxSettings::LoadFromDataFolder("max").loadLatencyMs, 0);
    EXPECT_TRUE(overflow.ContainsLevel(LogLevel::Error, data.File("ads_sandbox.json").string()))
        << overflow.Joined();
}

// The command line has the last word over the file: --offline fails every load with the
// network's own network error, --ad-fill sets the fill and leaves the rest of the file alone.
TEST(AdSandboxSettingsTest, RunFlagsApplyOverTheFile) {
    // One row of the table: the flags as given on the command line, the network they are applied
    // for, and the fill, rate and no-fill code expected afterwards.
    struct Case {
        const char* name;
        SandboxFlags flags;
        const char* network;
        FillMode fill;
        double rate;
        int noFillCode;
    };
    // The flags are written as fill text, then offline. Offline sets the fill to Never and also
    // replaces the no-fill code, with -1009 for "max" and 2 for "admob". A plain "never" leaves
    // the code at 204, the default of the settings object.
    const Case cases[] = {
        {"no flags", {}, "max", FillMode::Rate, 0.5, 204},
        {"offline max", {std::nullopt, true}, "max", FillMode::Never, 0.5, -1009},
        {"offline admob", {std::nullopt, true}, "admob", FillMode::Never, 0.5, 2},
        {"offline wins over a fill", {"always", true}, "admob", FillMode::Never, 0.5, 2},
        {"always", {"always", false}, "max", FillMode::Always, 0.5, 204},
        {"never", {"never", false}, "admob", FillMode::Never, 0.5, 204},
        {"a rate", {"0.125", false}, "max", FillMode::Rate, 0.125, 204},
        {"nonsense is ignored", {"lots", false}, "max", FillMode::Rate, 0.5, 204},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        AdSandboxSettings s;
        // A fill of Rate at 0.5 differs from every value the flags set, so a row that changes
        // nothing can be told from one that does. The latency of 300 is there to show that flags
        // leave other settings alone.
        s.fill = FillMode::Rate;
        s.fillRate = 0.5;
        s.loadLatencyMs = 300;
        AdSandboxSettings::ApplyFlags(s, c.network, c.flags);
        EXPECT_EQ(s.fill, c.fill);
        // The rate has a meaning only in Rate mode, so it is not compared for the other modes.
        if (c.fill == FillMode::Rate) {
            EXPECT_DOUBLE_EQ(s.fillRate, c.rate);
        }
        EXPECT_EQ(s.noFill.code, c.noFillCode);
        EXPECT_EQ(s.loadLatencyMs, 300);
        // The complaint must appear in the nonsense row and in no other, so valid flags stay
        // silent.
        EXPECT_EQ(log.Contains("--ad-fill: 'lots'"), std::string(c.name) == "nonsense is ignored");
    }
    // Both ends of the range from 0 to 1 count as a fill, and the whole text has to be a number:
    // "0.5x" is refused although it starts with one.
    EXPECT_TRUE(SandboxFlags::IsFill("0"));
    EXPECT_TRUE(SandboxFlags::IsFill("1"));
    EXPECT_FALSE(SandboxFlags::IsFill("1.01"));
    EXPECT_FALSE(SandboxFlags::IsFill("0.5x"));
    EXPECT_FALSE(SandboxFlags::IsFill(""));
}

}  // namespace
}  // namespace sdk
