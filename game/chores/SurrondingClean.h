#pragma once

#include <string>

#include "engine/assets/registry.h"
#include "engine/assets/scene_event.h"
#include "engine/core/object.h"
#include "game/flow/Task.h"

namespace engine {
class Animator;
}

// A chore that plays out by itself: the hoe turns the lawn's soil over. It plays one state of
// its animator and finishes (sparkles, onStageCompleted) when that state has run once to its
// end. A state that can never end that way (no animator, a name the animator does not know,
// an animator switched off, or a state that moves on to another before its end) finishes the
// chore at once with a log line saying why, so the stage never waits forever.
class SurrondingClean : public Task {
    ENGINE_COMPONENT(SurrondingClean, "SurrondingClean")
    engine::SceneEvent onStageStarted;
    engine::SceneEvent onStageCompleted;
    engine::Ref<engine::Animator> animator;
    std::string animationStateName;

    void StartTask(Stage* stage) override;
    void Update() override;
    PlayHint Hint() const override;

  private:
    enum class Wait { None, Entering, Playing };
    // Ends the chore; `why` is logged, as a warning when the state could not run to its end.
    void Finish(const std::string& why, bool failed = true);
    Wait wait_ = Wait::None;
};
