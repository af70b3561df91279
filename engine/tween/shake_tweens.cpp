#include "engine/tween/shake_tweens.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/math/quat.h"
#include "engine/tween/tweens.h"

namespace engine {

namespace {

// A random float in [-1, 1] from a seed and two small numbers, the same on every machine.
float Noise(uint32_t seed, uint32_t point, uint32_t lane) {
    uint32_t h = seed * 0x9E3779B1u ^ point * 0x85EBCA77u ^ lane * 0xC2B2AE3Du;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return static_cast<float>(h) / 2147483647.5f - 1.0f;
}

int PointCount(float duration, int vibrato) {
    const float points = std::round(std::max(0.0f, duration) * static_cast<float>(vibrato));
    return std::max(2, static_cast<int>(std::min(points, 100000.0f)));
}

// Point `i` of `count`: the first and the last are the rest, those between go out in turn to
// opposite sides, each turned by up to `randomness` degrees.
Vec3 Point(int i, int count, Vec3 strength, const ShakeOptions& o) {
    if (i <= 0 || i >= count) return {};
    const float randomness = std::clamp(o.randomness, 0.0f, 180.0f);
    const float firstAngle = Noise(o.seed, 0, 0) * 180.0f;
    const float angle = (firstAngle + static_cast<float>(i) * 180.0f +
                         Noise(o.seed, static_cast<uint32_t>(i), 1) * randomness) *
                        kDeg2Rad;
    const float reach = o.fadeOut ? 1.0f - static_cast<float>(i) / static_cast<float>(count) : 1.0f;
    // Depth goes to and fro with the points, kept random by the same amount.
    const float depth =
        (i % 2 ? 1.0f : -1.0f) * (1.0f - randomness / 180.0f * (1.0f - Noise(o.seed, i, 2)) * 0.5f);
    return {strength.x * std::cos(angle) * reach, strength.y * std::sin(angle) * reach,
            strength.z * depth * reach};
}

// The tween's storage: where the object rested and how it shakes. Lane 0 of the tween runs
// from 0 to 1 (the shake's progress); lanes 1-3 hold the strength unchanged.
struct ShakeState {
    Vec3 rest;
    float randomness;
    uint32_t seed;
    uint16_t vibrato;
    uint8_t fadeOut;
    uint8_t unused = 0;
};
static_assert(sizeof(ShakeState) <= tween_detail::kScratchBytes);

ShakeState& StateOf(unsigned char* scratch) {
    return *std::launder(reinterpret_cast<ShakeState*>(scratch));
}

template <bool Rotation>
struct ShakePlugin {
    static Transform& Of(Object* target) { return static_cast<GameObject*>(target)->transform(); }

    static void Read(TweenManager& m, uint32_t index, Object* target, float* out) {
        TweenCore& c = m.Core(index);
        Transform& t = Of(target);
        StateOf(c.scratch).rest = Rotation ? t.localRotation().EulerAngles() : t.localPosition();
        out[0] = 0;
        for (int j = 1; j < 4; ++j) out[j] = c.to(j);
    }

    static void Write(TweenCore& c, Object* target, const float* v) {
        const ShakeState& s = StateOf(c.scratch);
        const ShakeOptions o{s.vibrato, s.randomness, s.fadeOut != 0, s.seed};
        const Vec3 at = s.rest + Tweens::ShakeOffset(v[0], c.duration, {v[1], v[2], v[3]}, o);
        Transform& t = Of(target);
        if constexpr (Rotation)
            t.SetLocalRotation(Quat::Euler(at.x, at.y, at.z));
        else
            t.SetLocalPosition(at);
    }

    static inline const tween_detail::Plugin kPlugin{4, &Read, &Write, nullptr};
};

Tween Shake(Transform& transform, const tween_detail::Plugin& plugin, float duration, Vec3 strength,
            const ShakeOptions& options) {
    const float end[4] = {1.0f, strength.x, strength.y, strength.z};
    GameObject& object = transform.gameObject();
    TweenManager& m = Tweens::ManagerFor(&object);
    const uint32_t index = m.CreateValue(object.Id(), true, plugin, end, duration, Ease::Linear);
    // The options are kept with the tween now; the rest is read when the shake starts.
    ::new (static_cast<void*>(m.Core(index).scratch))
        ShakeState{{},
                   options.randomness,
                   options.seed,
                   static_cast<uint16_t>(std::clamp(options.vibrato, 0, 10000)),
                   static_cast<uint8_t>(options.fadeOut)};
    return Tween::FromSlot(m, index);
}

}  // namespace

namespace Tweens {

Vec3 ShakeOffset(float progress, float duration, Vec3 strength, const ShakeOptions& options) {
    const int count = PointCount(duration, std::max(0, options.vibrato));
    const float at = std::clamp(progress, 0.0f, 1.0f) * static_cast<float>(count);
    const int i = std::min(static_cast<int>(at), count - 1);
    const float f = at - static_cast<float>(i);
    const Vec3 a = Point(i, count, strength, options);
    const Vec3 b = Point(i + 1, count, strength, options);
    return a + (b - a) * f;
}

Tween ShakePosition(Transform& transform, float duration, Vec3 strength, ShakeOptions options) {
    return Shake(transform, ShakePlugin<false>::kPlugin, duration, strength, options);
}
Tween ShakePosition(Transform& transform, float duration, float strength, ShakeOptions options) {
    return ShakePosition(transform, duration, Vec3{strength, strength, 0}, options);
}
Tween ShakeRotation(Transform& transform, float duration, Vec3 strength, ShakeOptions options) {
    return Shake(transform, ShakePlugin<true>::kPlugin, duration, strength, options);
}
Tween ShakeRotation(Transform& transform, float duration, float strength, ShakeOptions options) {
    return ShakeRotation(transform, duration, Vec3{0, 0, strength}, options);
}

}  // namespace Tweens

}  // namespace engine
