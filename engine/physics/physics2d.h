#pragma once

#include <map>
#include <utility>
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
    using PairKey = std::pair<uint64_t, uint64_t>;
    static uint64_t Key(ObjectId id) { return (uint64_t(id.index) << 32) | id.generation; }
    std::vector<Collider2D*> Live(int layerMask);
    static void Send(Collider2D& self, Collider2D& other, int kind);

    World& world_;
    int hook_;
    std::vector<Ref<Collider2D>> colliders_;
    std::map<PairKey, std::pair<Ref<Collider2D>, Ref<Collider2D>>> touching_;
};

}  // namespace engine
