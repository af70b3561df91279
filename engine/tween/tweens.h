#pragma once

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
    static constexpr bool kInline =
        sizeof(Setter) <= kScratchBytes && alignof(Setter) <= alignof(std::max_align_t) &&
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
    static inline const Plugin kPlugin{TweenValue<T>::kComponents, &Read, &Write, nullptr};
};

}  // namespace tween_detail

// Making and stopping tweens. Shortcut tweens belong to the object they animate (a transform's
// game object, a camera, a renderer) and die silently with it; the world they run in is that
// object's. Tweens without an object run in the current world.
//
// Tweens that name no ease use the default ease, one setting for the whole game (OutQuad
// unless changed). Tweens run on game time unless SetUnscaled; delayed calls run on real time.
class Tweens {
public:
    static void SetDefaultEase(Ease ease);
    static Ease DefaultEase();

    // Any value through a getter (read when the tween starts) and a setter (called each frame).
    // Give the tween an owner with SetTarget when the setter touches an object that may die.
    template <TweenableValue T, typename Getter, typename Setter>
    static Tween To(Getter&& getter, Setter&& setter, T end, float duration) {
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
    static Tween Move(Transform& transform, Vec3 to, float duration);
    static Tween MoveX(Transform& transform, float to, float duration);
    static Tween MoveY(Transform& transform, float to, float duration);
    static Tween MoveZ(Transform& transform, float to, float duration);
    static Tween LocalMove(Transform& transform, Vec3 to, float duration);
    static Tween LocalMoveX(Transform& transform, float to, float duration);
    static Tween LocalMoveY(Transform& transform, float to, float duration);
    static Tween LocalMoveZ(Transform& transform, float to, float duration);

    // Rotations as Euler angles in degrees.
    static Tween Rotate(Transform& transform, Vec3 to, float duration,
                        RotateMode mode = RotateMode::Fast);
    static Tween LocalRotate(Transform& transform, Vec3 to, float duration,
                             RotateMode mode = RotateMode::Fast);

    // Local scale.
    static Tween Scale(Transform& transform, Vec3 to, float duration);
    static Tween Scale(Transform& transform, float uniform, float duration);
    static Tween ScaleX(Transform& transform, float to, float duration);
    static Tween ScaleY(Transform& transform, float to, float duration);
    static Tween ScaleZ(Transform& transform, float to, float duration);

    static Tween OrthoSize(Camera& camera, float to, float duration);

    // Calls `callback` after `seconds`, on real time unless told otherwise. With an owner the
    // call is dropped, silently, if the owner is destroyed first.
    template <typename F>
    static Tween DelayedCall(const Object* owner, float seconds, F&& callback,
                             bool unscaled = true) {
        TweenManager& m = ManagerFor(owner);
        const uint32_t index =
            m.CreateDelayedCall(owner ? owner->Id() : ObjectId{}, seconds, unscaled);
        m.Extra(index).onComplete.Assign(std::forward<F>(callback));
        return Tween::FromSlot(m, index);
    }

    static Sequence CreateSequence(const Object* owner = nullptr);

    // Kill the top-level tweens and sequences of an object (a transform's tweens belong to its
    // game object), of an id, or all of them. Returns how many were killed.
    static int KillTarget(const Object* target, bool complete = false);
    static int KillTarget(const Transform& transform, bool complete = false);
    static int KillId(TweenId id, bool complete = false);
    static int KillAll(bool complete = false);

    static int CountTarget(const Object* target);
    static int CountTarget(const Transform& transform);
    static int ActiveCount();

    // The manager of the world an object lives in (the current world for none).
    static TweenManager& ManagerFor(const Object* object);
    static TweenManager& CurrentManager();
    // A shortcut tween on `target` of the given kind, with the default ease.
    static Tween Make(const Object& target, const tween_detail::Plugin& plugin, const float* end,
                      float duration);
};

}  // namespace engine
