#pragma once

#include "engine/math/vec.h"

namespace engine {

// Unit quaternion for rotations. Euler angles are in degrees and applied Z first, then X,
// then Y, the usual order for a y-up scene; a 2D game mostly turns about Z.
struct Quat {
    float x = 0, y = 0, z = 0, w = 1;

    constexpr Quat() = default;
    constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quat Identity() { return {}; }
    static Quat AngleAxis(float degrees, Vec3 axis);
    static Quat Euler(Vec3 degrees);
    static Quat Euler(float x, float y, float z) { return Euler(Vec3{x, y, z}); }
    // Spherical interpolation along the shorter arc.
    static Quat Slerp(Quat a, Quat b, float t);
    static float Angle(Quat a, Quat b);

    // Euler angles in degrees, each in [0, 360).
    Vec3 EulerAngles() const;
    Quat Inverse() const { return {-x, -y, -z, w}; }
    Quat Normalized() const;
    Vec3 Rotate(Vec3 v) const;

    Quat operator*(const Quat& o) const {
        return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
                w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
    }
    Vec3 operator*(Vec3 v) const { return Rotate(v); }
    bool operator==(const Quat&) const = default;
};

}  // namespace engine
