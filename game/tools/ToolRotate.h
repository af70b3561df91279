#pragma once

#include "engine/assets/registry.h"
#include "engine/core/component.h"
#include "engine/math/quat.h"

// Tilts a tool while the finger is down (a spray bottle leaning into the stroke) and eases
// it back upright when the finger lifts.
class ToolRotate : public engine::Component {
    ENGINE_COMPONENT(ToolRotate, "ToolRotate")

    float targetZRotation = 45;  // degrees, while the finger is down
    float rotationSpeed = 10;    // share of the way per second
    bool isRotatingToTarget = false;
    engine::Quat originalRotation;
    engine::Quat targetRotation;

    void Start() override;
    void Update() override;

    // Normalised linear interpolation along the shorter arc, t clamped to 0..1.
    static engine::Quat Nlerp(engine::Quat from, engine::Quat to, float t);
};
