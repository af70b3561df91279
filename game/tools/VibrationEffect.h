#pragma once

#include "engine/assets/registry.h"
#include "engine/core/component.h"
#include "engine/math/vec.h"

// Shakes a machine (a buffer, a grinder) while the player's finger is on the game, and puts
// it back when the finger lifts. Chores that drive the shake themselves set the task's
// isTouchedBuff, which this then leaves alone.
class VibrationEffect : public engine::Component {
    ENGINE_COMPONENT(VibrationEffect, "VibrationEffect")

    float vibrationStrength = 0.1f;
    float vibrationSpeed = 20;
    bool isTapped = false;

    void Start() override;
    void Update() override;

    // Where the object sits t seconds into a shake around `rest`.
    engine::Vec3 ShakenPosition(engine::Vec3 rest, float t) const;

  private:
    engine::Vec3 rest_{};
    float startTime_ = 0;
};
