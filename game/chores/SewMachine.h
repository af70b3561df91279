#pragma once

#include "engine/assets/registry.h"
#include "engine/assets/scene_event.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "game/flow/Task.h"

namespace engine {
class Animator;
class AudioSource;
}  // namespace engine

namespace Quillmoth::Tidyvale::LivingRoom {

// The sofa's new foam: the sewing machine's outline asks for a tap; the machine sews a new
// cover over its animation, goes, and the new foam flies into the frame.
class SewMachine : public Task {
    ENGINE_COMPONENT(SewMachine, "Quillmoth::Tidyvale::LivingRoom::SewMachine")

    engine::Ref<engine::Animator> sewMachine;
    engine::Ref<engine::GameObject> sewMachineOutline;  // the tap hint
    engine::Ref<engine::GameObject> sofaFoam;
    engine::Ref<engine::GameObject> cleanCloth;
    engine::Ref<engine::AudioSource> sewMachineSound;
    engine::AudioClipPtr itemPlace;
    engine::AudioClipPtr itemExit;
    engine::SceneEvent onStageStarted;
    engine::SceneEvent onStageCompleted;

    static constexpr float kOutlineDelay = 0.5f;
    static constexpr float kAfterSewing = 0.5f;
    static constexpr float kAfterFoam = 0.15f;

    void StartTask(Stage* stage) override;
    // Sews and fits the foam. Once: a second tap while it sews is ignored.
    void MachinePlay();

    // Tap the outline, then wait while it sews.
    PlayHint Hint() const override;

  private:
    engine::Routine SewRoutine();
    void FitFoam();

    bool playing_ = false;
    engine::RoutineHandle sewing_;
};

}  // namespace Quillmoth::Tidyvale::LivingRoom
