#include "game/flow/LevelController.h"

#include "engine/assets/field_codec.h"
#include "engine/core/log.h"
#include "game/base/PlayerPrefsManager.h"
#include "game/base/ServiceHooks.h"
#include "game/flow/Level.h"

void LevelController::Start() {
    ServiceHooks::EnableInternetCheck();
    // Multi-touch needs no switching off: the input layer follows one pointer only.
    levelIndex = PlayerPrefsManager::LevelIndex();
    if (levelIndex < 0 || levelIndex >= static_cast<int>(_levels.size()) ||
        !_levels[levelIndex].Get()) {
        // A damaged or foreign value: play the first level, but leave the stored value alone
        // so nothing the player had is overwritten by this guess.
        engine::Log::Error("Stored level index " + std::to_string(levelIndex) +
                           " has no level in this scene; playing level 0");
        levelIndex = 0;
        if (_levels.empty() || !_levels[0].Get()) return;
    }
    _levels[levelIndex]->StartLevel(this);
}

Level* LevelController::CurrentLevel() const {
    if (levelIndex < 0 || levelIndex >= static_cast<int>(_levels.size())) return nullptr;
    return _levels[levelIndex].Get();
}

void LevelController::Bind(engine::ClassBuilder<LevelController>& c) {
    c.Field("_levels", &LevelController::_levels);
}

ENGINE_REGISTER(LevelController)
