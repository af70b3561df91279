#pragma once

#include "engine/assets/registry.h"
#include "engine/assets/scene_event.h"
#include "engine/core/object.h"
#include "engine/math/vec.h"
#include "game/flow/Task.h"

namespace Quillmoth::Tidyvale::ModernHouseLawn {
// A grinder sanding the flaking patches off a wall: it comes in from the left, follows the
// finger throwing sparks while the finger is down, and goes when the patches are smooth.
// The scene makes the patches' surfaces take the finger (the chore only switches their input).
class BulletScrap : public Task {
    ENGINE_COMPONENT(BulletScrap, "Quillmoth::Tidyvale::ModernHouseLawn::BulletScrap")

    engine::Ref<engine::GameObject> buffMachine;  // the grinder; a Tool on it follows the finger
    engine::Ref<engine::GameObject> chingariParticles;  // the sparks
    engine::SceneEvent onStageStarted;
    engine::SceneEvent onStageCompleted;
    engine::Vec3 _mousePosition;

    void OnEnable() override;
    void StartTask(Stage* stage) override;
    void Update() override;

    // The patches are smooth: the grinder goes and the chore is done.
    void SetMudPart();
    void WaterGunToggle(bool value);

    PlayHint Hint() const override;

  private:
    void Sparks(bool on);
};
}  // namespace Quillmoth::Tidyvale::ModernHouseLawn
