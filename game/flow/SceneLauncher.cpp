/*
 * Begins an asynchronous load of `sceneIndex`, 2 by default, and does not wait for the result.
 */
#include "game/flow/SceneLauncher.h"

#include "engine/scene/scene_manager.h"

void SceneLauncher::Start() {
    engine::SceneManager::Get().LoadSceneAsync(sceneIndex);
}

void SceneLauncher::Bind(engine::ClassBuilder<SceneLauncher>& c) {
    c.Field("sceneIndex", &SceneLauncher::sceneIndex);
}

ENGINE_REGISTER(SceneLauncher)
