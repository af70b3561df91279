#pragma once

#include "engine/assets/registry.h"
#include "engine/assets/scene_event.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/object.h"
#include "game/flow/Task.h"

namespace engine {
class AudioSource;
}

namespace Quillmoth::Tidyvale::ModernHouseLawn {
// Three front parts of the lawn vehicle renewed with a tap each: the screen, then the lights
// (the new grill follows the new light), then the bumper. A tapped part wobbles and flies
// out; its new part flies in and settles where the old one stood, and the camera moves on to
// the next part. The parts' tap targets (TapOnCollider) call AdjustBumper:
//   1 the screen, 3 the lights, 2 the bumper; the bumper's new part ends the chore.
class BumperRemoval : public Task {
    ENGINE_COMPONENT(BumperRemoval, "Quillmoth::Tidyvale::ModernHouseLawn::BumperRemoval")

    engine::SceneEvent onStageStarted;
    engine::SceneEvent onStageCompleted;
    engine::Ref<engine::AudioSource> bumperSfx;
    engine::AudioClipPtr itemOut;  // a part on its way in or out
    engine::AudioClipPtr bumperPlace;
    engine::AudioClipPtr screenPlace;
    engine::AudioClipPtr lightsPlace;
    engine::Ref<engine::GameObject> oldScreen, newScreen;
    engine::Ref<engine::GameObject> oldBumper, newBumper;
    engine::Ref<engine::GameObject> oldLight, newLight, newGrill;

    void StartTask(Stage* stage) override;
    // Renews part `id` (1 screen, 2 bumper, 3 lights); each part once, other ids do nothing.
    void AdjustBumper(int id);

    // Tap the next old part whose tap target is showing.
    PlayHint Hint() const override;

  private:
    void RemovePart(engine::GameObject* part, const char* event, engine::AudioClipPtr clip);
    void PlacePart(engine::GameObject* part, engine::AudioClipPtr clip);
    int done_ = 0;  // bit k: part k renewed
};
}  // namespace Quillmoth::Tidyvale::ModernHouseLawn
