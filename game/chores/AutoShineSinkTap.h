#pragma once

#include <vector>

#include "engine/assets/registry.h"
#include "engine/assets/scene_event.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/object.h"
#include "game/flow/Task.h"

namespace engine {
class GameObject;
}

// A spray bottle slides in by itself, mists the new tap from point to point and leaves, with
// the shine glinting all the while. Nobody touches anything: the chore ends on its own.
//
// The path must have at least one point. A stage without one is reported (naming the chore) and
// the bottle leaves at once, so the stage still goes on.
class AutoShineSinkTap : public Task {
    ENGINE_COMPONENT(AutoShineSinkTap, "AutoShineSinkTap")

  public:
    static constexpr float kSlideDistance = 20;
    static constexpr float kSlideInSeconds = 1;
    static constexpr float kSecondsPerLeg = 1.5f;
    static constexpr float kSprayPause = 0.25f;
    static constexpr float kSlideOutSeconds = 0.25f;

    engine::SceneEvent onStageStarted;
    engine::SceneEvent onStageCompleted;
    engine::Ref<engine::AudioSource> bumperSfx;
    engine::AudioClipPtr itemOut;  // the bottle sliding in and out
    engine::AudioClipPtr tapPlace;
    engine::Ref<engine::GameObject> sprayObject;    // the bottle
    engine::Ref<engine::GameObject> sprayParticle;  // the mist (with its hiss), while it moves
    engine::Ref<engine::GameObject> shineParticle;  // the glints, from the first point on
    std::vector<engine::Ref<engine::GameObject>> sprayTargets;

    void StartTask(Stage* stage) override;
    // The bottle travels through `points`, `secondsPerLeg` each, spraying, then leaves.
    void SprayAlongPoints(engine::GameObject* object,
                          const std::vector<engine::Ref<engine::GameObject>>& points,
                          float secondsPerLeg);

    // Nothing to do: wait while the bottle works.
    PlayHint Hint() const override;

  private:
    void Leave();
    void Finish();

    bool running_ = false;
    int legsDone_ = 0;
};
