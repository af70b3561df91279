#pragma once

#include "engine/math/vec.h"

namespace engine {

// The value types a tween can carry through a getter and setter, as up to four floats. Add a
// specialisation to tween another plain value type.
template <typename T>
struct TweenValue;

template <>
struct TweenValue<float> {
    static constexpr int kComponents = 1;
    static void ToFloats(float v, float* out) { out[0] = v; }
    static float FromFloats(const float* v) { return v[0]; }
};

template <>
struct TweenValue<Vec2> {
    static constexpr int kComponents = 2;
    static void ToFloats(Vec2 v, float* out) {
        out[0] = v.x;
        out[1] = v.y;
    }
    static Vec2 FromFloats(const float* v) { return {v[0], v[1]}; }
};

template <>
struct TweenValue<Vec3> {
    static constexpr int kComponents = 3;
    static void ToFloats(Vec3 v, float* out) {
        out[0] = v.x;
        out[1] = v.y;
        out[2] = v.z;
    }
    static Vec3 FromFloats(const float* v) { return {v[0], v[1], v[2]}; }
};

template <>
struct TweenValue<Color> {
    static constexpr int kComponents = 4;
    static void ToFloats(Color c, float* out) {
        out[0] = c.r;
        out[1] = c.g;
        out[2] = c.b;
        out[3] = c.a;
    }
    static Color FromFloats(const float* v) { return {v[0], v[1], v[2], v[3]}; }
};

template <typename T>
concept TweenableValue = requires {
    TweenValue<T>::kComponents;
};

}  // namespace engine
