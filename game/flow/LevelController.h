#pragma once

#include <vector>

#include "engine/assets/registry.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

class Level;

// The gameplay scene's sequencer: starts the stored level when the scene starts.
class LevelController : public engine::Component {
    ENGINE_COMPONENT(LevelController, "LevelController")

    // In level-index order; 0, 1 and 2 are the values the end-of-level tasks store.
    std::vector<engine::Ref<Level>> _levels;
    int levelIndex = 0;

    void Start() override;

    // The level being played, or null.
    Level* CurrentLevel() const;
};
