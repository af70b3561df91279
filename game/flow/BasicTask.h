#pragma once

#include "engine/assets/scene_event.h"
#include "game/flow/Task.h"

namespace engine {
class Collider2D;
}

// A card or object that pops in, bobs gently and waits for a tap before the stage moves on.
// Also offers two small services to scene events: a white fade between two tasks and the
// one-time level-2 clean-list step.
class BasicTask : public Task {
    ENGINE_COMPONENT(BasicTask, "BasicTask")

    engine::SceneEvent onStart;
    float scaleAdjustment = 1;
    bool isClickable = false;

    void OnEnable() override;
    void StartTask(Stage* stage) override;
    void Close();
    void TaskChangeAnimation();
    void Level2CleanList();

    PlayHint Hint() const override;

  private:
    void SetColliderEnabled(bool enabled);
};
