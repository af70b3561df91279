/*
 * Loads the game-wide settings in stages: read the JSON, validate it against the fields named in
 * Bind, apply it, then check the range. A failed read, a failed validation or a Percentage out of
 * range goes through Fallback, so callers get a usable value.
 */
#include "game/scratch/GameSettings.h"

#include <nlohmann/json.hpp>

#include "engine/assets/resources.h"
#include "engine/core/log.h"
#include "engine/core/number_text.h"

namespace {

// problem starts with the file's name.
GameSettings Fallback(const std::string& problem) {
    engine::Log::Error("GameSettings: " + problem + "; using Percentage " +
                       engine::NumberText(GameSettings::kDefaultPercentage));
    return {};
}

}  // namespace

GameSettings GameSettings::Load(const std::string& resourceName) {
    const std::string file = resourceName + ".json";
    nlohmann::json json;
    std::string error;
    if (!engine::Resources::LoadJson(resourceName, json, error)) return Fallback(error);

    const engine::TypeInfo& type = engine::RegisterType<GameSettings>(kTypeName);
    engine::ValidateContext check;
    if (!engine::ValidateFields(type, json, check)) return Fallback(file + ": " + check.error);

    GameSettings settings;
    engine::ApplyContext apply;
    engine::ApplyFields(type, &settings, json, apply);
    // Negating the in-range test also rejects NaN, for which both comparisons are false; 0 and 1
    // themselves pass.
    if (!(settings.Percentage >= 0 && settings.Percentage <= 1))
        return Fallback(file + ": Percentage " + engine::NumberText(settings.Percentage) +
                        " is not a share between 0 and 1");
    return settings;
}

GameSettings& GameSettings::Instance() {
    // A fallback made on the first call stays for the rest of the run.
    static GameSettings settings = Load(kResourceName);
    return settings;
}

void GameSettings::Bind(engine::ClassBuilder<GameSettings>& c) {
    c.Field("Percentage", &GameSettings::Percentage);
}
