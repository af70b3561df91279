#pragma once

#include "engine/assets/registry.h"
#include "engine/core/component.h"
#include "engine/math/vec.h"

namespace engine {

// An orthographic camera looking down +z. Screen points are in pixels with the origin at the
// bottom left; viewport points run 0..1 over the camera's part of the screen.
class Camera : public Component {
    ENGINE_COMPONENT(Camera, "Camera")

    float orthographicSize = 5;  // half the visible height, in world units
    int depth = 0;               // cameras draw in rising depth
    Color backgroundColor{0.5f, 0.7f, 0.9f, 1};
    bool clearColor = true;  // fill the background before drawing
    // The part of the screen this camera draws to, as viewport fractions.
    float viewportX = 0, viewportY = 0, viewportWidth = 1, viewportHeight = 1;

    float aspect() const;
    float halfWidth() const { return orthographicSize * aspect(); }

    Vec3 ScreenToWorldPoint(Vec3 screen) const;
    Vec3 WorldToScreenPoint(Vec3 world) const;
    Vec3 WorldToViewportPoint(Vec3 world) const;
    Vec3 ViewportToWorldPoint(Vec3 viewport) const;
    Vec3 ScreenToViewportPoint(Vec3 screen) const;
    Vec3 ViewportToScreenPoint(Vec3 viewport) const;

    // The enabled camera tagged "MainCamera", if any.
    static Camera* main();
};

}  // namespace engine
