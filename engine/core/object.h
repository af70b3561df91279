#pragma once

#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>

#include "engine/core/misuse.h"

namespace engine {

// Identity of a live engine object. Slots are reused, so every id carries the slot's
// generation: an id kept after its object died no longer resolves instead of pointing at
// whatever took the slot.
struct ObjectId {
    uint32_t index = 0;
    uint32_t generation = 0;  // 0 never names a live object

    bool operator==(const ObjectId&) const = default;
    explicit operator bool() const { return generation != 0; }
};

// Base of game objects and components: anything a scene event, tween or routine may hold on to.
class Object {
  public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ObjectId Id() const { return id_; }

    // The live object behind an id, or null when it has been destroyed.
    static Object* Find(ObjectId id);

  private:
    ObjectId id_;
};

inline constexpr const char* kDeadRefMessage =
    "a Ref was followed (-> or *) to an object that has been destroyed or was never set; "
    "read it with Get() and check the pointer where the object may be gone";

// A weak, checked reference to an engine object: Get() is null once the object is destroyed.
template <typename T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : id_(object ? static_cast<const Object*>(object)->Id() : ObjectId{}) {}
    template <typename U>
    requires std::is_base_of_v<T, U> Ref(const Ref<U>& other) : id_(other.Id()) {}

    T* Get() const { return static_cast<T*>(Object::Find(id_)); }
    // Following a reference to an object that is gone is a misuse: check Get() first where
    // the object may have died (or was never set).
    T* operator->() const { return Followed(); }
    T& operator*() const { return *Followed(); }
    explicit operator bool() const { return Get() != nullptr; }
    ObjectId Id() const { return id_; }
    bool operator==(const Ref& other) const { return id_ == other.id_; }
    bool operator==(const T* object) const { return Get() == object; }
    void Reset() { id_ = {}; }

  private:
    T* Followed() const {
        T* object = Get();
        if (!object) ReportMisuse(kDeadRefMessage);
        return object;
    }

    ObjectId id_;
};

// A callback handed to something `self` does not own (another object's tween, a typewriter,
// a panel): it runs only while `self` lives and does nothing once `self` has been destroyed,
// so the callback may use `this` freely.
//
//     Tweens::Fade(*group, 0, 0.3f).OnComplete(WhileAlive(this, [this] { Hide(); }));
template <typename F>
auto WhileAlive(const Object* self, F&& callback) {
    return [id = self ? self->Id() : ObjectId{},
            callback = std::forward<F>(callback)](auto&&... args) {
        if (Object::Find(id)) callback(std::forward<decltype(args)>(args)...);
    };
}

}  // namespace engine
