#pragma once

#include "engine/assets/registry.h"
#include "engine/assets/scene_event.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/object.h"
#include "game/flow/Task.h"

namespace engine {
class AudioSource;
}

// The fireplace relit, played out by itself: a tray of fresh coal flies into the grate, a long
// match comes down to it and the fire catches (the fire object carries its flames, sparks and
// crackle), then the fire guard is fitted in front of the opening.
class CoalAndFire : public Task {
    ENGINE_COMPONENT(CoalAndFire, "CoalAndFire")

    engine::Ref<engine::GameObject> coalObject;
    engine::Ref<engine::GameObject> fireObject;
    engine::Ref<engine::GameObject> fireStroke;  // the match that lights it
    engine::Ref<engine::GameObject> frame;
    engine::SceneEvent onStageStarted;
    engine::SceneEvent onStageCompleted;
    engine::Ref<engine::AudioSource> coalSound;
    engine::AudioClipPtr itemExit;
    engine::AudioClipPtr itemPlace;

    static constexpr float kLightDelay = 1.0f;  // from the tray settling to the match
    static constexpr engine::Vec3 kMatchEnd{0, -1.6f, 0};
    static constexpr float kMatchSeconds = 0.75f;
    static constexpr float kFrameDelay = 0.75f;  // from the fire catching to the guard
    static constexpr float kAfterFrame = 0.5f;

    void StartTask(Stage* stage) override;
    // Nothing to press: the bot waits while it plays.
    PlayHint Hint() const override;

  private:
    void Light();
    void CatchFire();
    void FitFrame();
    void Finish();
};
