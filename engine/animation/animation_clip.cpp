/*
 * Works out an animation track's value at a given time, holding a key or blending the two around
 * it.
 */
#include "engine/animation/animation_clip.h"

#include <algorithm>

namespace engine {

// Keys must be sorted by time. With no keys, out and sprite are left untouched.
void AnimationTrack::Sample(float time, float out[4], SpritePtr* sprite) const {
    if (keys.empty()) return;
    auto after = std::upper_bound(keys.begin(), keys.end(), time,
                                  [](float t, const AnimationKey& k) { return t < k.time; });
    if (after == keys.begin() || after == keys.end() || property == AnimatedProperty::Sprite ||
        property == AnimatedProperty::Active || interpolation == KeyInterpolation::Step) {
        // Before the first key its value holds; otherwise the latest key at or before time does.
        const AnimationKey& held = after == keys.begin() ? keys.front() : *(after - 1);
        std::copy(held.value, held.value + 4, out);
        if (sprite) *sprite = held.sprite;
        return;
    }
    const AnimationKey& a = *(after - 1);
    const AnimationKey& b = *after;
    float t = b.time > a.time ? (time - a.time) / (b.time - a.time) : 1;
    // Eases in and out: a t of 0.25 becomes 0.15625, while 0, 0.5 and 1 stay put.
    if (interpolation == KeyInterpolation::Smooth) t = t * t * (3 - 2 * t);
    for (int i = 0; i < 4; ++i) out[i] = a.value[i] + (b.value[i] - a.value[i]) * t;
    if (sprite) *sprite = a.sprite;
}

}  // namespace engine
