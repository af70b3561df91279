#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

#include "engine/math/vec.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_value.h"

namespace engine {

class Camera;
class GameObject;
class Transform;

namespace tween_detail {

// A getter/setter tween keeps its setter in the per-frame record when it fits (a lambda
// capturing a pointer or two), so playing it reads one record and makes one call.
template <typename T, typename Setter>
struct SetterPlugin {
    static constexpr bool kInline = sizeof(Setter) <= kScratchBytes &&
                                    alignof(Setter) <= alignof(std::max_align_t) &&
                                    alignof(Setter) <= 8;

    static Setter& Get(TweenCore& c) {
        if constexpr (kInline)
            return *std::launder(reinterpret_cast<Setter*>(c.scratch));
        else
            return **std::launder(reinterpret_cast<Setter**>(c.scratch));
    }
    static void Write(TweenCore& c, Object*, const float* v) {
        Get(c)(TweenValue<T>::FromFloats(v));
    }
    static void Read(TweenManager& m, uint32_t index, Object*, float* out) {
        if (auto& getter = m.Extra(index).getter) getter(out);
    }
    template <typename S>
    static void Store(TweenManager& m, uint32_t index, S&& setter) {
        TweenCore& c = m.Core(index);
        if constexpr (kInline) {
            ::new (static_cast<void*>(c.scratch)) Setter(std::forward<S>(setter));
            m.Extra(index).destroyScratch = [](void* p) {
                std::launder(reinterpret_cast<Setter*>(p))->~Setter();
            };
        } else {
            Setter* heap = new Setter(std::forward<S>(setter));
            ::new (static_cast<void*>(c.scratch)) Setter*(heap);
            m.Extra(index).destroyScratch = [](void* p) {
                delete *std::launder(reinterpret_cast<Setter**>(p));
            };
        }
    }

    // A one-value setter that is plain bytes and keeps no state of its own (a lambda capturing
    // a pointer or two, not `mutable`) is copied beside the active list and called from there,
    // inlined into the loop over its lanes.
    static constexpr bool kLaneable =
        TweenValue<T>::kComponents == 1 && std::is_trivially_copyable_v<Setter> &&
        std::is_trivially_destructible_v<Setter> && sizeof(Setter) <= kSetterLaneBytes &&
        alignof(Setter) <= alignof(uint64_t) && std::is_invocable_v<const Setter&, T>;

    // The setter of a lane, rebuilt from its bytes.
    static Setter LaneSetter(const uint64_t* low, const uint64_t* high, size_t lane) {
        std::array<unsigned char, sizeof(Setter)> bytes;
        std::memcpy(bytes.data(), low + lane, std::min(sizeof(Setter), sizeof(uint64_t)));
        if constexpr (sizeof(Setter) > sizeof(uint64_t))
            std::memcpy(bytes.data() + sizeof(uint64_t), high + lane,
                        sizeof(Setter) - sizeof(uint64_t));
        return std::bit_cast<Setter>(bytes);
    }
    // The arrays are taken once: while no setter changes the lanes' revision, they stay put.
    static size_t WriteRun(TweenLanes& lanes, size_t begin, size_t end, const LaneRun& run) {
        if constexpr (kLaneable) {
            const uint32_t revision = lanes.revision;
            uint32_t* const loop = lanes.loop.data();
            const uint64_t* const low = lanes.setterLow.data();
            const uint64_t* const high = lanes.setterHigh.data();
            for (size_t k = begin; k < end;) {
                const size_t r = k - run.begin;
                const size_t block = std::min(kLaneBlock, end - k);
                // Most lanes are inside their loops: a block of them is played without a look
                // at loop ends.
                if (block == kLaneBlock && run.AllInside(r)) {
                    for (size_t j = 0; j < kLaneBlock; ++j, ++k) {
                        lanes.unplayed = k + 1;
                        const Setter set = LaneSetter(low, high, k);
                        set(TweenValue<T>::FromFloats(&run.value[r + j]));
                        if (lanes.revision != revision) return k + 1;
                    }
                    continue;
                }
                for (size_t j = 0; j < block; ++j, ++k) {
                    if (run.wrapped[r + j]) {
                        if (run.HandsOff(lanes, k)) return k;
                        loop[k] = run.loop[r + j];
                    }
                    lanes.unplayed = k + 1;
                    const Setter set = LaneSetter(low, high, k);
                    set(TweenValue<T>::FromFloats(&run.value[r + j]));
                    if (lanes.revision != revision) return k + 1;
                }
            }
        }
        return end;
    }
    static inline const LaneWriter kLanes{&WriteRun};

    static inline const Plugin kPlugin{TweenValue<T>::kComponents, &Read, &Write, nullptr,
                                       kLaneable ? &kLanes : nullptr};
};

// The value type a getter hands out.
template <typename Getter>
using GetterValue = std::remove_cvref_t<std::invoke_result_t<Getter&>>;

// The value type of a property read by `Get` from a `Target`.
template <auto Get, typename Target>
using PropertyValue = std::remove_cvref_t<std::invoke_result_t<decltype(Get), Target&>>;

// A property of an engine object read and written by two plain functions. The tween holds only
// the object's id, so the object's death is noticed and nothing dangles.
template <typename Target, auto Get, auto Set>
struct PropertyPlugin {
    using T = PropertyValue<Get, Target>;
    static_assert(TweenableValue<T>, "the property type needs a TweenValue specialisation");

    static void Read(TweenManager&, uint32_t, Object* target, float* out) {
        TweenValue<T>::ToFloats(Get(*static_cast<Target*>(target)), out);
    }
    static void Write(TweenCore&, Object* target, const float* v) {
        Set(*static_cast<Target*>(target), TweenValue<T>::FromFloats(v));
    }
    static inline const Plugin kPlugin{TweenValue<T>::kComponents, &Read, &Write, nullptr};
};

}  // namespace tween_detail

// Making and stopping tweens. Shortcut tweens belong to the object they animate (a transform's
// game object, a camera, a renderer) and die silently with it; the world they run in is that
// object's. Tweens without an object run in the current world.
//
// Tweens that name no ease use the default ease, one setting for the whole game (OutQuad
// unless changed). Tweens run on game time unless SetUnscaled; delayed calls run on real time.
//
//     Tweens::LocalMove(t, {0, 2, 0}, 0.5f).SetEase(Ease::OutBack).OnComplete([this] { Next(); });
//     Tweens::DelayedCall(this, 1.5f, [this] { ShowHint(); });  // dropped if `this` dies first
//     Tweens::CreateSequence(this)
//         .Append(Tweens::Scale(t, 1.2f, 0.2f))
//         .Join(Tweens::LocalRotate(t, {0, 0, 15}, 0.2f))
//         .AppendInterval(0.1f)
//         .Append(Tweens::Scale(t, 1.0f, 0.2f))
//         .AppendCallback([this] { Done(); });
//     Tweens::To([this] { return volume; }, [this](float v) { SetVolume(v); }, 0.0f, 1)
//         .SetTarget(this);
//
// Adding a shortcut for another component. Tweens is a namespace, so the file that defines a
// component can add its own shortcuts to it, and the game calls them like the built-in ones.
// Two plain functions read and write the property; Property turns them into a tween that
// belongs to the component (it dies with it, KillTarget finds it, the default ease applies):
//
//     // sprite_tweens.h
//     namespace engine::Tweens {
//     Tween Fade(SpriteRenderer& sprite, float alpha, float duration);
//     }
//
//     // sprite_tweens.cpp
//     namespace {
//     float Alpha(SpriteRenderer& s) { return s.color.a; }
//     void SetAlpha(SpriteRenderer& s, float a) { s.color.a = a; }
//     }  // namespace
//     Tween Tweens::Fade(SpriteRenderer& sprite, float alpha, float duration) {
//         return Property<Alpha, SetAlpha>(sprite, alpha, duration);
//     }
//
// The property may be a float, Vec2, Vec3 or Color (or any type with a TweenValue). A kind of
// tween that needs more (per-tween storage, fixing the end once the start is known, like the
// rotations) fills a tween_detail::Plugin itself and calls Make.
namespace Tweens {

// Tweens made from now on that name no ease use this one. Unset brings back OutQuad.
void SetDefaultEase(Ease ease);
Ease DefaultEase();

// The manager of the world an object lives in (the current world for none).
TweenManager& ManagerFor(const Object* object);
TweenManager& CurrentManager();

// A tween of the given kind on `target`, with the default ease; `end` holds
// plugin.components floats. The tween belongs to `target`.
Tween Make(const Object& target, const tween_detail::Plugin& plugin, const float* end,
           float duration);

// A tween of the property that `Get` reads and `Set` writes on `target`.
template <auto Get, auto Set, typename Target>
requires std::is_base_of_v<Object, Target> Tween
Property(Target& target, tween_detail::PropertyValue<Get, Target> end, float duration) {
    using Plugin = tween_detail::PropertyPlugin<Target, Get, Set>;
    float e[4]{};
    TweenValue<typename Plugin::T>::ToFloats(end, e);
    return Make(target, Plugin::kPlugin, e, duration);
}

// Any value through a getter (read when the tween starts) and a setter (called each frame).
// Give the tween an owner with SetTarget when the setter touches an object that may die.
// A setter with up to 24 bytes of captures and a getter with up to 32 are kept without a heap
// allocation (a lambda capturing `this` and a pointer fits).
template <typename Getter, typename Setter>
requires TweenableValue<tween_detail::GetterValue<Getter>> Tween
To(Getter&& getter, Setter&& setter, tween_detail::GetterValue<Getter> end, float duration) {
    using T = tween_detail::GetterValue<Getter>;
    using Plugin = tween_detail::SetterPlugin<T, std::decay_t<Setter>>;
    TweenManager& m = CurrentManager();
    float e[4]{};
    TweenValue<T>::ToFloats(end, e);
    const uint32_t index = m.CreateValue({}, false, Plugin::kPlugin, e, duration, DefaultEase());
    Plugin::Store(m, index, std::forward<Setter>(setter));
    m.Extra(index).getter.Assign([g = std::forward<Getter>(getter)](float* out) mutable {
        TweenValue<T>::ToFloats(static_cast<T>(g()), out);
    });
    return Tween::FromSlot(m, index);
}

// Positions: world or local, all axes or one (the others stay free for other tweens).
Tween Move(Transform& transform, Vec3 to, float duration);
Tween MoveX(Transform& transform, float to, float duration);
Tween MoveY(Transform& transform, float to, float duration);
Tween MoveZ(Transform& transform, float to, float duration);
Tween LocalMove(Transform& transform, Vec3 to, float duration);
Tween LocalMoveX(Transform& transform, float to, float duration);
Tween LocalMoveY(Transform& transform, float to, float duration);
Tween LocalMoveZ(Transform& transform, float to, float duration);

// Rotations as Euler angles in degrees. In the Add modes `to` is the turn to make, and the
// tween starts from no turn at all.
Tween Rotate(Transform& transform, Vec3 to, float duration, RotateMode mode = RotateMode::Fast);
Tween LocalRotate(Transform& transform, Vec3 to, float duration,
                  RotateMode mode = RotateMode::Fast);

// Local scale.
Tween Scale(Transform& transform, Vec3 to, float duration);
Tween Scale(Transform& transform, float uniform, float duration);
Tween ScaleX(Transform& transform, float to, float duration);
Tween ScaleY(Transform& transform, float to, float duration);
Tween ScaleZ(Transform& transform, float to, float duration);

// The camera's orthographic size (half the visible height).
Tween OrthoSize(Camera& camera, float to, float duration);

// Calls `callback` after `seconds`, on real time unless told otherwise. With an owner the
// call is dropped, silently, if the owner is destroyed first.
template <typename F>
Tween DelayedCall(const Object* owner, float seconds, F&& callback, bool unscaled = true) {
    TweenManager& m = ManagerFor(owner);
    const uint32_t index = m.CreateDelayedCall(owner ? owner->Id() : ObjectId{}, seconds, unscaled);
    m.SetCallback(index, TweenManager::CallbackKind::Complete, std::forward<F>(callback));
    return Tween::FromSlot(m, index);
}

Sequence CreateSequence(const Object* owner = nullptr);

// Kill the top-level tweens and sequences of an object (a transform's tweens belong to its
// game object), of an id, or all of them (of the current world). With complete, each first
// jumps to its end and fires its end callbacks. Returns how many were killed.
int KillTarget(const Object* target, bool complete = false);
int KillTarget(const Transform& transform, bool complete = false);
int KillId(TweenId id, bool complete = false);
int KillAll(bool complete = false);

int CountTarget(const Object* target);
int CountTarget(const Transform& transform);
int ActiveCount();

}  // namespace Tweens

}  // namespace engine
