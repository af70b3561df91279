#pragma once

#include "engine/assets/registry.h"
#include "engine/core/component.h"
#include "engine/math/vec.h"

// Makes a steady picture look alive by wavering its scale a few per cent, fast and unevenly:
// a water jet that seems to rush, a flame that licks. Each axis wavers on its own rhythm; the
// scale set in the scene is the middle of the waver and comes back when the object goes off.
class ScaleFlicker : public engine::Component {
    ENGINE_COMPONENT(ScaleFlicker, "ScaleFlicker")

    engine::Vec2 amount{0.04f, 0.12f};  // the share of the scale it wavers by, along x and y
    float speed = 40;                   // radians a second of the fastest rhythm

    void Awake() override;
    void Update() override;
    void OnDisable() override;

  private:
    engine::Vec3 restScale_{1, 1, 1};
    float time_ = 0;
};
