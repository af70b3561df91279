#pragma once

#include "engine/assets/registry.h"
#include "engine/core/component.h"

// Spins an object about its own Z axis (a buffing pad, a brush head), on its own or only
// while the finger is held. Its 2D trigger removes it when it touches a collision object.
class ZRotation : public engine::Component {
    ENGINE_COMPONENT(ZRotation, "ZRotation")

    float rotationSpeed = 100;  // degrees per second
    bool isAutoRotate = true;   // false: spin only while the finger is held
    // False: the trigger stays off for the first half second after activation, so the
    // object is not removed by whatever it appears on.
    bool isAutoEnable = true;

    void OnEnable() override;
    void Update() override;
    void OnTriggerEnter2D(engine::Collider2D& other) override;

    static constexpr const char* kCollisionObjectType = "CollisionObject";
};
