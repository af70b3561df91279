#pragma once

#include "engine/assets/registry.h"
#include "engine/assets/scene_event.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/object.h"
#include "game/flow/Task.h"

namespace engine {
class AudioSource;
}
class Tool;

namespace Quillmoth::Gearloft::BusLevel {
// A worn seat buffed clean: the buffer comes in from the left and follows the finger, its
// spray showing while the finger is down; when the seat is clean the buffer leaves and a new
// cushion flies in and settles.
class PaintChair : public Task {
    ENGINE_COMPONENT(PaintChair, "Quillmoth::Gearloft::BusLevel::PaintChair")

    engine::Ref<Tool> buffMachine;
    engine::Ref<engine::GameObject> buffParticles;
    engine::Ref<engine::GameObject> newCushion;
    engine::SceneEvent onStageStarted;
    engine::SceneEvent onStageCompleted;
    engine::Ref<engine::AudioSource> bumperSfx;
    engine::AudioClipPtr itemOut;       // the cushion flies in
    engine::AudioClipPtr cushionPlace;  // the cushion settles

    void StartTask(Stage* stage) override;
    void Update() override;

    void WaterGunToggle(bool value);
    void WaterGunParticlesToggle(bool value);
    // Seat surface `partID` is clean: the buffer goes and the cushion comes. Once: the cushion
    // is fitted one time, whatever calls it again.
    void SetMudPart(int partID);

    PlayHint Hint() const override;

  private:
    void PlaceCover(engine::GameObject* moveObj, const std::string& placingEvent);
};
}  // namespace Quillmoth::Gearloft::BusLevel
