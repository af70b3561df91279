#pragma once

#include <string>

#include "engine/assets/registry.h"

// Game-wide tuning read from assets/settings/game_settings.json.
//
// Percentage: the cleaned share (0..1, in spite of its name) at which a dirt layer whose
// controller uses a threshold counts as clean. Rubbing the last specks off a layer is
// tedious, so most layers finish a little before every texel is gone.
//
// The app services will hold the one instance once they exist; until then Instance() reads
// the asset the first time it is asked for.
struct GameSettings {
    ENGINE_STRUCT(GameSettings, "GameSettings")

    static constexpr float kDefaultPercentage = 0.9f;
    static constexpr const char* kResourceName = "settings/game_settings";

    float Percentage = kDefaultPercentage;

    // The settings the game plays with, loaded once.
    static GameSettings& Instance();
    // Reads one settings asset by resource name. A missing or broken file, or a Percentage
    // outside 0..1, is logged with the file's name and gives the defaults.
    static GameSettings Load(const std::string& resourceName);
};
