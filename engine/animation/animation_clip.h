#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/math/vec.h"
#include "engine/render/sprite.h"

namespace engine {

class Transform;

// What a track of a clip moves. Positions, angles and scales are local to the object's
// parent; colour and sprite act on the object's SpriteRenderer.
enum class AnimatedProperty {
    LocalPosition,     // "position": [x, y] (z left alone) or [x, y, z]
    LocalRotation,     // "rotation": degrees about z
    LocalEulerAngles,  // "eulerAngles": [x, y, z] degrees
    LocalScale,        // "scale": s or [x, y] (z left alone) or [x, y, z]
    Sprite,            // "sprite": a sprite name; swapped, never blended
    Color,             // "color": a colour
    Active,            // "active": true or false; switched, never blended
};

enum class KeyInterpolation { Linear, Step, Smooth };

struct AnimationKey {
    float time = 0;
    float value[4] = {0, 0, 0, 0};
    SpritePtr sprite;
};

// One property of one object (by path below the animator: "" is the animator's own object,
// "Wing/Tip" a grandchild) over time.
struct AnimationTrack {
    std::string path;
    AnimatedProperty property = AnimatedProperty::LocalPosition;
    KeyInterpolation interpolation = KeyInterpolation::Linear;
    int width = 3;                   // how many of value[] the keys give
    std::vector<AnimationKey> keys;  // by rising time

    // The track's value at a time: the first key's before it, the last key's after it.
    void Sample(float time, float out[4], SpritePtr* sprite) const;
};

// A named piece of motion, like the bird's flap or a hoe's dig. States play clips.
struct AnimationClip {
    std::string name;
    float length = 0;  // seconds
    bool loop = false;
    std::vector<AnimationTrack> tracks;
};

using AnimationClipPtr = std::shared_ptr<const AnimationClip>;

}  // namespace engine
