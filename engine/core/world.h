#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/listeners.h"
#include "engine/core/routine.h"
#include "engine/core/time.h"

namespace engine {

// Where engine layers plug into the frame. Hooks of one phase run in the order added.
enum class FramePhase {
    Input,        // pointer state for this frame
    FixedStep,    // after each FixedUpdate pass: trigger detection
    AfterUpdate,  // after Update, before routines
    Tweens,       // after routines
    AfterLate,    // after LateUpdate
    Render,       // drawing
    EndOfFrame,   // after deferred destruction: scene activation
};
inline constexpr size_t kFramePhaseCount = static_cast<size_t>(FramePhase::EndOfFrame) + 1;

// Engine-side services (physics, scenes, tweens, drawing) hang off the world by type, so the
// core needs to know none of them.
class WorldService {
  public:
    virtual ~WorldService() = default;
};

// Owns every game object and runs the frame. One world is current at a time; the static
// facades (Time, Input, Scenes...) read the current one.
class World {
  public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World& Current();
    static World* CurrentOrNull();

    GameObject* CreateObject(std::string name, Transform* parent = nullptr);
    // Deferred to the end of the frame: the object is disabled, then destroyed.
    void Destroy(GameObject* object);
    void Destroy(Component* component);
    // Keeps a root object (and its subtree) when a new scene is activated.
    void MarkPersistent(GameObject* object);

    // One whole frame of realDelta seconds.
    void Tick(double realDelta);

    Clock& clock() { return clock_; }
    RoutineScheduler& routines() { return routines_; }

    int AddHook(FramePhase phase, std::function<void()> hook);
    void RemoveHook(int id);

    template <typename T>
    T& Service() {
        auto it = services_.find(typeid(T));
        if (it == services_.end())
            it = services_.emplace(typeid(T), std::make_unique<T>(*this)).first;
        return static_cast<T&>(*it->second);
    }
    template <typename T>
    T* FindService() const {
        auto it = services_.find(typeid(T));
        return it == services_.end() ? nullptr : static_cast<T*>(it->second.get());
    }

    // OnApplicationPause on every active, enabled component, in creation order.
    void SendApplicationPause(bool paused);

    // Every live object, in creation order (entries of destroyed objects are skipped).
    std::vector<GameObject*> Objects() const;
    std::vector<GameObject*> RootObjects() const;
    GameObject* Find(std::string_view name) const;
    std::vector<GameObject*> FindWithTag(std::string_view tag) const;
    // By type, in creation order. The matches of each type are kept between calls until a
    // component is added or destroyed, so asking every frame costs no scan of the world.
    template <typename T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> found;
        for (Component* c : ComponentsMatching(typeid(T), &IsA<T>))
            if (includeInactive || c->gameObject().activeInHierarchy())
                found.push_back(ComponentCast<T>(c));
        return found;
    }
    template <typename T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (Component* c : ComponentsMatching(typeid(T), &IsA<T>))
            if (includeInactive || c->gameObject().activeInHierarchy()) return ComponentCast<T>(c);
        return nullptr;
    }
    // Bumped whenever a component is added or destroyed: a cache keyed on it knows when the
    // world's set of components changed.
    uint64_t componentsVersion() const { return componentsVersion_; }
    // Bumped with the components version and whenever an object is switched on or off, a
    // component enabled or disabled, or a tag changed: a cached answer to "which component
    // is live here" (the main camera) stays right while this stands still.
    uint64_t stateVersion() const { return stateVersion_; }
    void NoteStateChange() { ++stateVersion_; }

    // Destroys at once every root object that is not persistent (scene change).
    void DestroySceneObjects();
    size_t ObjectCount() const;

  private:
    friend class GameObject;
    friend class Component;

    void Register(Component* component);
    void RunHooks(FramePhase phase);
    void RunFixedSteps();
    void RunStarts();
    void RunUpdates();
    void RunLateUpdates();
    void ProcessDestroyQueue();
    void DestroyNow(GameObject* object);
    void DestroyComponentNow(Component* component);
    void Compact();
    void ForgetComponent(Component* component);
    template <typename T>
    static bool IsA(Component* c) {
        return ComponentCast<T>(c) != nullptr;
    }
    const std::vector<Component*>& ComponentsMatching(std::type_index type,
                                                      bool (*matches)(Component*)) const;

    Clock clock_;
    RoutineScheduler routines_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Component*> components_;
    std::vector<ObjectId> destroyQueue_;
    uint64_t componentsVersion_ = 0;
    uint64_t stateVersion_ = 0;
    struct TypeMatches {
        uint64_t version = ~uint64_t{0};
        std::vector<Component*> components;
    };
    mutable std::unordered_map<std::type_index, TypeMatches> typeMatches_;
    bool needsCompaction_ = false;
    // One list per phase; hook ids are unique across lists, so RemoveHook asks them all.
    std::array<Listeners<void()>, kFramePhaseCount> hooks_;
    std::unordered_map<std::type_index, std::unique_ptr<WorldService>> services_;
    World* previous_ = nullptr;
};

}  // namespace engine
