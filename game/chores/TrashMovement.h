#pragma once

#include "engine/assets/registry.h"
#include "engine/core/component.h"
#include "engine/math/vec.h"
#include "engine/tween/tween.h"

// Litter floating in water: its object bobs up and down and drifts a little to and fro, for
// as long as it lives. Each piece starts at its own moment, so a heap never bobs in step; the
// moment comes from where the piece lies, so every run of a scene floats the same way.
class TrashMovement : public engine::Component {
    ENGINE_COMPONENT(TrashMovement, "TrashMovement")

    float verticalAmplitude = 0.2f;
    float verticalDuration = 2;  // seconds each way
    float horizontalAmplitude = 0.1f;
    float horizontalDuration = 4;
    bool randomizeStart = true;
    engine::Vec3 initialPosition;  // world position, recorded at start

    void Start() override;
    void BeginFloating();
    // Something else moves the piece now (a tap sends it away): it stops where it is.
    void StopFloating();

    // The start delay for a piece resting at `at`: in [0, the longer of the two durations).
    float StartDelay(engine::Vec3 at) const;

  private:
    engine::Tween bob_;
    engine::Tween drift_;
    engine::Tween wait_;
    bool stopped_ = false;
};
