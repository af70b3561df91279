/*
 * Moves the object along a small ellipse around its rest position while a press that was seen off
 * the UI lasts. Start records the rest position and the time the wave is measured from; Update
 * sets or clears isTapped, then places the object.
 */
#include "game/tools/VibrationEffect.h"

#include <cmath>

#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "game/flow/Task.h"

void VibrationEffect::Start() {
    rest_ = transform().localPosition();
    startTime_ = engine::Time::time();
}

engine::Vec3 VibrationEffect::ShakenPosition(engine::Vec3 rest, float t) const {
    // With strength 0.1 the swing reaches 0.1 on Y but only 0.01 on X.
    return rest + engine::Vec3{vibrationStrength * std::sin(t * vibrationSpeed) * 0.1f,
                               vibrationStrength * std::cos(t * vibrationSpeed), 0};
}

void VibrationEffect::Update() {
    if (Task::isTouchedBuff) return;
    if (engine::Input::GetMouseButton(0) && !engine::Input::IsPointerOverUI()) isTapped = true;
    if (engine::Input::GetMouseButtonUp(0)) {
        // Each shaken position is computed from rest_, not from the last one, so no drift builds
        // up.
        transform().SetLocalPosition(rest_);
        isTapped = false;
    }
    if (isTapped)
        transform().SetLocalPosition(ShakenPosition(rest_, engine::Time::time() - startTime_));
}

void VibrationEffect::Bind(engine::ClassBuilder<VibrationEffect>& c) {
    c.Field("vibrationStrength", &VibrationEffect::vibrationStrength)
        .Field("vibrationSpeed", &VibrationEffect::vibrationSpeed);
}

ENGINE_REGISTER(VibrationEffect)
