#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/world.h"
#include "engine/physics/collider2d.h"

namespace engine {

struct RaycastHit2D {
    Collider2D* collider = nullptr;
    Vec2 point{};
    float distance = 0;
    explicit operator bool() const { return collider != nullptr; }
};

// Overlap detection and point queries over the enabled colliders of a world. Trigger pairs
// (at least one side a trigger) get enter, stay and exit callbacks once per fixed step.
class Physics2D : public WorldService {
  public:
    static constexpr int kAllLayers = ~0;

    explicit Physics2D(World& world);
    ~Physics2D() override;

    static Physics2D& Get() { return World::Current().Service<Physics2D>(); }

    // Colliders containing the point; the nearest to the camera (smallest z) first, then the
    // most recently enabled.
    std::vector<Collider2D*> OverlapPointAll(Vec2 point, int layerMask = kAllLayers);
    Collider2D* OverlapPoint(Vec2 point, int layerMask = kAllLayers);
    std::vector<Collider2D*> OverlapCircleAll(Vec2 center, float radius,
                                              int layerMask = kAllLayers);
    // A zero-length ray is a point query, as taps use it.
    RaycastHit2D Raycast(Vec2 origin, Vec2 direction, float distance = 0,
                         int layerMask = kAllLayers);

    // One trigger pass; the world runs it after each FixedUpdate pass.
    void Step();

    void Add(Collider2D* collider);
    void Remove(Collider2D* collider);
    size_t colliderCount() const { return colliders_.size(); }

  private:
    static uint64_t Key(ObjectId id) { return (uint64_t(id.index) << 32) | id.generation; }
    // Two colliders touching; `a` has the smaller key. Kept sorted by (a, b) keys, so the
    // callbacks of a step go out in one order however the colliders were found.
    struct Contact {
        uint64_t keyA, keyB;
        Ref<Collider2D> a, b;
        bool operator<(const Contact& o) const {
            return keyA != o.keyA ? keyA < o.keyA : keyB < o.keyB;
        }
        bool SamePair(const Contact& o) const { return keyA == o.keyA && keyB == o.keyB; }
    };
    struct Entry {
        Collider2D* collider;
        const ColliderShape* shape;
    };
    std::vector<Collider2D*> Live(int layerMask);
    // Sends one callback to the components on self's object whose types declare it.
    void Send(Collider2D& self, Collider2D& other, HookSet kind);

    World& world_;
    int hook_;
    std::vector<Ref<Collider2D>> colliders_;
    std::vector<Contact> touching_;
    // Reused by every step, so that a step with nothing new allocates nothing.
    std::vector<Entry> entries_;
    std::vector<Contact> previous_;
    std::vector<Ref<Component>> targets_;
};

}  // namespace engine
