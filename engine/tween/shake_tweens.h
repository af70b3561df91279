#pragma once

#include <cstdint>

#include "engine/math/vec.h"
#include "engine/tween/tween.h"

namespace engine {

class Transform;

// How a shake moves. The object jumps between `vibrato * duration` points (at least two)
// around where it stood when the shake started, and is back there exactly when it ends.
//  - strength: the farthest it goes on each axis (units for a position, degrees for a
//    rotation);
//  - vibrato: points per second;
//  - randomness: 0 shakes to and fro along one line; up to 180 (degrees) turns each point's
//    direction that much at random away from straight back;
//  - fadeOut: the points come closer as the shake ends;
//  - seed: which random points. The points depend only on the seed and the shake's own time,
//    so a shake plays the same on every run and every frame rate.
struct ShakeOptions {
    int vibrato = 10;
    float randomness = 90;
    bool fadeOut = true;
    uint32_t seed = 1;
};

namespace Tweens {

// Shakes of the local position and of the local rotation (Euler angles). A float strength
// shakes a position in the screen plane (x and y) and a rotation about Z. The shake runs
// Linear unless given another ease (which then shapes its time). Relative and From have no
// meaning for a shake and are not to be set on one. A shake takes the object's place at its
// start as its rest: to shake again an object still shaking, complete the running shake
// first (Kill(true)), or the new one rests where the old one had swung it.
Tween ShakePosition(Transform& transform, float duration, Vec3 strength, ShakeOptions options = {});
Tween ShakePosition(Transform& transform, float duration, float strength,
                    ShakeOptions options = {});
Tween ShakeRotation(Transform& transform, float duration, Vec3 strength, ShakeOptions options = {});
Tween ShakeRotation(Transform& transform, float duration, float strength,
                    ShakeOptions options = {});

// Where a shake stands, as an offset from its rest, `progress` (0..1) of the way through a
// shake of `duration` seconds. The tweens above play exactly this.
Vec3 ShakeOffset(float progress, float duration, Vec3 strength, const ShakeOptions& options);

}  // namespace Tweens

}  // namespace engine
