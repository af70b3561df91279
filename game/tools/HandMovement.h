#pragma once

#include "engine/assets/registry.h"
#include "engine/core/component.h"
#include "engine/math/vec.h"
#include "engine/tween/tween_types.h"

// The hint hand's gesture: from startPos to endPos (local positions), once or looping,
// started afresh every time the hand is shown.
class HandMovement : public engine::Component {
    ENGINE_COMPONENT(HandMovement, "HandMovement")

    bool isLoop = false;
    engine::Vec3 startPos;
    engine::Vec3 endPos;
    float duration = 0.5f;
    float delay = 0;
    engine::LoopType loopType = engine::LoopType::Yoyo;

    void OnEnable() override;
    void OnDisable() override;
};
