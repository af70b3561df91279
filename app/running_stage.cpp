/*
 * Finds the stage being played by searching the world, and names it for Runner's frame statistics.
 */
#include "app/running_stage.h"

#include "engine/core/game_object.h"
#include "engine/scene/scene_manager.h"
#include "game/flow/Level.h"
#include "game/flow/LevelController.h"
#include "game/flow/Stage.h"

namespace app {

Stage* RunningStage(engine::World& world) {
    // The first controller that has a level decides, even if that level's stage is null.
    for (LevelController* controller : world.FindObjectsOfType<LevelController>())
        if (Level* level = controller->CurrentLevel()) return level->_currentStage.Get();
    return nullptr;
}

std::string RunningStageName(engine::World& world) {
    if (Stage* stage = RunningStage(world)) return stage->gameObject().name();
    // Between stages the active scene's name stands in; without a scene manager or a valid index
    // the name is empty.
    auto* scenes = world.FindService<engine::SceneManager>();
    if (!scenes) return {};
    const int index = scenes->activeSceneIndex();
    const auto& list = scenes->buildList();
    return index >= 0 && index < static_cast<int>(list.size()) ? list[index] : std::string();
}

}  // namespace app
