/*
 * Checks that GameSettings::Load gives a usable share from the shipped asset and from a written
 * file, and that a missing or bad file yields the default together with an error in the log.
 */
#include "game/scratch/GameSettings.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/log.h"
#include "support/temp_assets.h"

namespace {

TEST(GameSettings, TheShippedThresholdIsAShare) {
    const GameSettings shipped = GameSettings::Load(GameSettings::kResourceName);
    EXPECT_GT(shipped.Percentage, 0);
    EXPECT_LE(shipped.Percentage, 1);
}

TEST(GameSettings, AReadableFileGivesItsValue) {
    testing_support::TempAssets assets;
    // Written with the .json extension but loaded without it.
    assets.Write("settings/game_settings.json", R"({"Percentage": 0.75})");
    engine::LogCapture log;
    EXPECT_FLOAT_EQ(GameSettings::Load("settings/game_settings").Percentage, 0.75f);
    EXPECT_TRUE(log.Lines().empty()) << log.Joined();
}

TEST(GameSettings, ABrokenFileIsNamedInTheLogAndTheDefaultIsUsed) {
    struct Case {
        const char* what;
        const char* text;  // null: no file at all
        const char* logged;
    };
    // An unknown field spoils the whole file: 0.8 is a valid share, yet the default is expected.
    // 80 is rejected because a share ends at 1.
    const Case cases[] = {
        {"missing", nullptr, "settings/game_settings.json"},
        {"not JSON", "{\"Percentage\": ", "settings/game_settings.json"},
        {"wrong type", R"({"Percentage": "most"})", "Percentage"},
        {"unknown field", R"({"Percentage": 0.8, "Percent": 0.7})", "Percent"},
        {"out of range", R"({"Percentage": 80})", "not a share"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own assets and log, so no file or message carries over to the next.
        testing_support::TempAssets assets;
        if (c.text) assets.Write("settings/game_settings.json", c.text);
        engine::LogCapture log;
        EXPECT_FLOAT_EQ(GameSettings::Load("settings/game_settings").Percentage,
                        GameSettings::kDefaultPercentage);
        EXPECT_TRUE(log.ContainsLevel(engine::LogLevel::Error, "settings/game_settings.json"))
            << log.Joined();
        EXPECT_TRUE(log.Contains(c.logged)) << log.Joined();
    }
}

}  // namespace
