/*
 * Makes tweens for transforms and cameras, and kills or counts them by object, tag or world. A
 * shortcut picks a pair of plain accessors or a rotation plugin, and Make hands the plugin, the
 * end values and the target's id to the manager of the target's world. The plugin's Read then
 * supplies the start, Adjust may move the end, and Write applies the values. Transform tweens are
 * made on the game object, so killing and counting by transform look there too.
 */
#include "engine/tween/tweens.h"

#include <cmath>
#include <cstring>

#include "engine/camera/camera.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/misuse.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/math/quat.h"

namespace engine {

using tween_detail::Plugin;

namespace {

// Null fails both casts and ends at the current world, as does an object that is neither a game
// object nor a component. The result can be null, so callers must check it.
World* WorldOf(const Object* object) {
    if (auto* go = dynamic_cast<const GameObject*>(object)) return &go->world();
    if (auto* c = dynamic_cast<const Component*>(object)) return &c->world();
    return World::CurrentOrNull();
}

// Killing and counting never bring a manager into being: a world that never tweened has
// nothing to kill, and an OnDestroy running while its world shuts down must not make one.
TweenManager* ExistingManagerFor(const Object* object) {
    World* world = WorldOf(object);
    return world ? TweenManager::FindIn(*world) : nullptr;
}

// ---- Positions and scales: plain properties of the game object's transform ----

Vec3 Position(GameObject& g) {
    return g.transform().position();
}
void SetPosition(GameObject& g, Vec3 p) {
    g.transform().SetPosition(p);
}
Vec3 LocalPosition(GameObject& g) {
    return g.transform().localPosition();
}
void SetLocalPosition(GameObject& g, Vec3 p) {
    g.transform().SetLocalPosition(p);
}
Vec3 LocalScale(GameObject& g) {
    return g.transform().localScale();
}
void SetLocalScale(GameObject& g, Vec3 s) {
    g.transform().SetLocalScale(s);
}

// One axis of a Vec3 property; the other axes are read back each frame, so other tweens (or
// game code) may move them meanwhile.
template <Vec3 (*Get)(GameObject&), void (*Set)(GameObject&, Vec3), float Vec3::*Axis>
struct OneAxis {
    static float Read(GameObject& g) { return Get(g).*Axis; }
    static void Write(GameObject& g, float v) {
        Vec3 p = Get(g);
        p.*Axis = v;
        Set(g, p);
    }
};

template <Vec3 (*Get)(GameObject&), void (*Set)(GameObject&, Vec3), float Vec3::*Axis>
Tween AxisTween(Transform& transform, float to, float duration) {
    using A = OneAxis<Get, Set, Axis>;
    return Tweens::Property<&A::Read, &A::Write>(transform.gameObject(), to, duration);
}

// ---- Rotations ----

// The shortest way from `from` to `to` in degrees, as an end angle next to `from`.
float NearestAngle(float from, float to) {
    // fmod drops whole turns and keeps the sign; the two corrections then bring d within -180 to
    // 180. From 350 to 10, d is -340, then 20, and the result is 370, so the tween goes on through
    // 360 instead of turning back. A difference of exactly 180 keeps its direction.
    float d = std::fmod(to - from, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d < -180.0f) d += 360.0f;
    return from + d;
}

// Space and mode are fixed at compile time, so Write has no mode to test each frame. The modes
// with an absolute end tween Euler angles from the current rotation; the Add modes tween a turn
// that starts at zero.
template <bool Local, RotateMode Mode>
struct RotatePlugin {
    static constexpr bool kAdd =
        Mode == RotateMode::WorldAxisAdd || Mode == RotateMode::LocalAxisAdd;
    static_assert(sizeof(Quat) <= tween_detail::kScratchBytes);

    static Transform& Of(Object* target) { return static_cast<GameObject*>(target)->transform(); }
    static Quat Current(Transform& t) { return Local ? t.localRotation() : t.rotation(); }

    static void Read(TweenManager& m, uint32_t index, Object* target, float* out) {
        Transform& t = Of(target);
        if constexpr (kAdd) {
            // The turn is made on top of the rotation at the start, kept with the tween.
            const Quat start = Current(t);
            // The scratch space is raw bytes, so the quaternion goes in and out by memcpy. Read
            // must run before the first Write, which takes the start rotation from here.
            std::memcpy(m.Core(index).scratch, &start, sizeof start);
            out[0] = out[1] = out[2] = 0;
        } else {
            const Vec3 e = Current(t).EulerAngles();
            out[0] = e.x;
            out[1] = e.y;
            out[2] = e.z;
        }
    }

    static void Write(TweenCore& c, Object* target, const float* v) {
        Transform& t = Of(target);
        Quat q = Quat::Euler(v[0], v[1], v[2]);
        if constexpr (kAdd) {
            Quat start;
            std::memcpy(&start, c.scratch, sizeof start);
            // The left factor turns about the fixed axes of the space, the right one about the
            // object's own. Both build on the stored start, not the current rotation, so frames do
            // not add up: at 45 degrees the result is the start turned by 45.
            q = Mode == RotateMode::WorldAxisAdd ? q * start : start * q;
        }
        if constexpr (Local)
            t.SetLocalRotation(q);
        else
            t.SetRotation(q);
    }

    // Fast turns the short way to an absolute end angle. A relative turn is taken as given:
    // "turn by 270" means 270.
    static void Adjust(TweenManager& m, uint32_t index) {
        // The other modes keep their end as given: in FastBeyond360, 0 to 720 stays two full
        // turns.
        if constexpr (Mode == RotateMode::Fast) {
            if (m.Extra(index).flags & tween_detail::kRelative) return;
            TweenCore& c = m.Core(index);
            // Each axis is shortened on its own, and its start must already be filled in. From 10
            // to 350 the end becomes -10, a turn of -20 instead of 340.
            for (int j = 0; j < 3; ++j) c.to(j) = NearestAngle(c.from(j), c.to(j));
        }
    }

    static inline const Plugin kPlugin{3, &Read, &Write, &Adjust};
};

// Maps the runtime mode to a compiled plugin. The plugins are static objects, so the reference
// stays valid. A value outside the enum ends up as Fast.
template <bool Local>
const Plugin& RotatePluginFor(RotateMode mode) {
    switch (mode) {
        case RotateMode::FastBeyond360:
            return RotatePlugin<Local, RotateMode::FastBeyond360>::kPlugin;
        case RotateMode::WorldAxisAdd:
            return RotatePlugin<Local, RotateMode::WorldAxisAdd>::kPlugin;
        case RotateMode::LocalAxisAdd:
            return RotatePlugin<Local, RotateMode::LocalAxisAdd>::kPlugin;
        case RotateMode::Fast:
            break;
    }
    return RotatePlugin<Local, RotateMode::Fast>::kPlugin;
}

Tween RotateTween(Transform& transform, const Plugin& plugin, Vec3 to, float duration) {
    const float end[3] = {to.x, to.y, to.z};
    return Tweens::Make(transform.gameObject(), plugin, end, duration);
}

// ---- Cameras ----

float OrthographicSize(Camera& c) {
    return c.orthographicSize;
}
void SetOrthographicSize(Camera& c, float size) {
    c.orthographicSize = size;
}

}  // namespace

namespace Tweens {

void SetDefaultEase(Ease ease) {
    TweenManager::SetDefaultEase(ease);
}
Ease DefaultEase() {
    return TweenManager::DefaultEase();
}

// For making tweens only: unlike ExistingManagerFor it goes through TweenManager::Of, so using it
// to kill or count could create a manager just to find nothing.
TweenManager& ManagerFor(const Object* object) {
    RequireMainThread("Making a tween");
    if (!object) return CurrentManager();
    World* world = WorldOf(object);
    return world ? TweenManager::Of(*world) : CurrentManager();
}

TweenManager& CurrentManager() {
    return TweenManager::Of(World::Current());
}

Tween Make(const Object& target, const Plugin& plugin, const float* end, float duration) {
    TweenManager& m = ManagerFor(&target);
    const uint32_t index = m.CreateValue(target.Id(), true, plugin, end, duration, DefaultEase());
    return Tween::FromSlot(m, index);
}

// Each write sets all three axes, so this does not combine with a MoveY on the same object:
// whichever writes last wins.
Tween Move(Transform& transform, Vec3 to, float duration) {
    return Property<&Position, &SetPosition>(transform.gameObject(), to, duration);
}
Tween MoveX(Transform& transform, float to, float duration) {
    return AxisTween<&Position, &SetPosition, &Vec3::x>(transform, to, duration);
}
Tween MoveY(Transform& transform, float to, float duration) {
    return AxisTween<&Position, &SetPosition, &Vec3::y>(transform, to, duration);
}
Tween MoveZ(Transform& transform, float to, float duration) {
    return AxisTween<&Position, &SetPosition, &Vec3::z>(transform, to, duration);
}
Tween LocalMove(Transform& transform, Vec3 to, float duration) {
    return Property<&LocalPosition, &SetLocalPosition>(transform.gameObject(), to, duration);
}
Tween LocalMoveX(Transform& transform, float to, float duration) {
    return AxisTween<&LocalPosition, &SetLocalPosition, &Vec3::x>(transform, to, duration);
}
Tween LocalMoveY(Transform& transform, float to, float duration) {
    return AxisTween<&LocalPosition, &SetLocalPosition, &Vec3::y>(transform, to, duration);
}
Tween LocalMoveZ(Transform& transform, float to, float duration) {
    return AxisTween<&LocalPosition, &SetLocalPosition, &Vec3::z>(transform, to, duration);
}

Tween Rotate(Transform& transform, Vec3 to, float duration, RotateMode mode) {
    return RotateTween(transform, RotatePluginFor<false>(mode), to, duration);
}
Tween LocalRotate(Transform& transform, Vec3 to, float duration, RotateMode mode) {
    return RotateTween(transform, RotatePluginFor<true>(mode), to, duration);
}

Tween Scale(Transform& transform, Vec3 to, float duration) {
    return Property<&LocalScale, &SetLocalScale>(transform.gameObject(), to, duration);
}
// The number is the end scale, not a factor: 1.2 on an object at scale 2 shrinks it to 1.2.
Tween Scale(Transform& transform, float uniform, float duration) {
    return Scale(transform, Vec3{uniform, uniform, uniform}, duration);
}
Tween ScaleX(Transform& transform, float to, float duration) {
    return AxisTween<&LocalScale, &SetLocalScale, &Vec3::x>(transform, to, duration);
}
Tween ScaleY(Transform& transform, float to, float duration) {
    return AxisTween<&LocalScale, &SetLocalScale, &Vec3::y>(transform, to, duration);
}
Tween ScaleZ(Transform& transform, float to, float duration) {
    return AxisTween<&LocalScale, &SetLocalScale, &Vec3::z>(transform, to, duration);
}

// The camera itself is the target, not its game object, so KillTarget and CountTarget must be
// given the camera.
Tween OrthoSize(Camera& camera, float to, float duration) {
    return Property<&OrthographicSize, &SetOrthographicSize>(camera, to, duration);
}

Sequence CreateSequence(const Object* owner) {
    TweenManager& m = ManagerFor(owner);
    return Sequence::FromSlot(m, m.CreateSequence(owner ? owner->Id() : ObjectId{}));
}

int KillTarget(const Object* target, bool complete) {
    // Null has to stop here: ExistingManagerFor accepts it and may return the current world's
    // manager, and Id() would then be called through a null pointer.
    if (!target) return 0;
    TweenManager* m = ExistingManagerFor(target);
    return m ? m->KillTarget(target->Id(), complete) : 0;
}
int KillTarget(const Transform& transform, bool complete) {
    return KillTarget(&transform.gameObject(), complete);
}

// Only the current world is searched, so tweens with the same tag in another world go on. Without
// a world or a manager the result is 0.
int KillId(TweenId id, bool complete) {
    TweenManager* m = ExistingManagerFor(nullptr);
    return m ? m->KillId(id, complete) : 0;
}

int KillAll(bool complete) {
    TweenManager* m = ExistingManagerFor(nullptr);
    return m ? m->KillAll(complete) : 0;
}

int CountTarget(const Object* target) {
    if (!target) return 0;
    TweenManager* m = ExistingManagerFor(target);
    return m ? m->CountTarget(target->Id()) : 0;
}
int CountTarget(const Transform& transform) {
    return CountTarget(&transform.gameObject());
}

// Counts for the current world only; 0 can also mean it has no manager yet.
int ActiveCount() {
    TweenManager* m = ExistingManagerFor(nullptr);
    return m ? m->ActiveCount() : 0;
}

}  // namespace Tweens

}  // namespace engine
