#pragma once

#include "engine/assets/registry.h"
#include "engine/core/component.h"

// Loads another scene as soon as its own scene starts. The splash and menu scenes use it to
// hand over to the gameplay scene until they have their own sequences.
class SceneLauncher : public engine::Component {
    ENGINE_COMPONENT(SceneLauncher, "SceneLauncher")

    int sceneIndex = 2;

    void Start() override;
};
