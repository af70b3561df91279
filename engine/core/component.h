#pragma once

#include <vector>

#include "engine/core/hooks.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {

class GameObject;
class Transform;
class Collider2D;
class Component;
class World;

// Behaviour attached to a game object. The world calls the virtual hooks in one frame order:
// input, fixed steps (FixedUpdate, triggers), Start (once, before the first Update), Update,
// routines, tweens, LateUpdate, drawing, then deferred destruction.
class Component : public Object {
  public:
    Component() = default;
    ~Component() override;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    World& world() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    // Routines belong to their component: they stop when its object goes inactive or is
    // destroyed, and can be stopped by handle.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    // Lifecycle hooks.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // The app went to the background (true: the player switched away or the screen locked)
    // or came back to the foreground (false); sent to every active, enabled component.
    virtual void OnApplicationPause(bool /*paused*/) {}

    // Physics hooks, sent to every component on a collider's object.
    virtual void OnTriggerEnter2D(Collider2D&) {}
    virtual void OnTriggerStay2D(Collider2D&) {}
    virtual void OnTriggerExit2D(Collider2D&) {}

    // The registered type name, for log lines and assets ("" for unregistered types).
    virtual const char* TypeName() const { return ""; }

    // The hooks this object's type declares; every hook unless the type says which
    // (ENGINE_COMPONENT does). Read once, when the component is attached.
    virtual HookSet DeclaredHooks() const { return kEveryHook; }
    bool Declares(HookSet hook) const { return (hooks_ & hook) != 0; }

  private:
    friend class GameObject;
    friend class World;

    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCallbackDone_ = false;  // OnEnable ran and OnDisable has not yet
    bool destroyRequested_ = false;
    bool destroyed_ = false;  // OnDestroy ran
    HookSet hooks_ = kEveryHook;
    size_t worldSlot_ = 0;  // where the world lists it, so removal need not search
    std::vector<RoutineHandle> routines_;
};

}  // namespace engine
