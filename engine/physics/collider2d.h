#pragma once

#include <box2d/b2_circle_shape.h>
#include <box2d/b2_polygon_shape.h>
#include <span>
#include <variant>
#include <vector>

#include "engine/assets/registry.h"
#include "engine/core/component.h"
#include "engine/math/vec.h"

namespace engine {

struct Bounds2D {
    Vec2 min, max;
    bool Overlaps(const Bounds2D& o) const {
        return min.x <= o.max.x && o.min.x <= max.x && min.y <= o.max.y && o.min.y <= max.y;
    }
    bool Contains(Vec2 p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
    }
};

// A collider's shape in world space: convex pieces that Box2D can test.
struct ColliderShape {
    std::vector<std::variant<b2PolygonShape, b2CircleShape>> pieces;
    Bounds2D bounds;
    // One piece that is exactly its bounds (a box neither it nor a parent turns): two of
    // these overlap when their bounds do, with no Box2D test.
    bool isUpright = false;
    bool empty() const { return pieces.empty(); }
};

// Base of the 2D colliders. Shapes follow the object's transform (position, rotation, scale,
// parents) at every query; there are no bodies or forces, only overlaps and point queries.
class Collider2D : public Component {
    ENGINE_COMPONENT(Collider2D, "Collider2D")

    bool isTrigger = false;
    Vec2 offset{};

    // The current world-space shape.
    ColliderShape WorldShape() const;
    // The same into `out`, whose pieces keep their room: the physics step refills one per
    // collider every step without allocating.
    void WorldShape(ColliderShape& out) const;
    bool OverlapPoint(Vec2 worldPoint) const;
    Bounds2D bounds() const { return WorldShape().bounds; }

    void OnEnable() override;
    void OnDisable() override;

  protected:
    // Local-space outline(s) before the transform: polygons or circles.
    virtual void BuildShape(ColliderShape& shape) const = 0;
    // Adds a polygon given in local space (any simple polygon; concave ones are split).
    void AddLocalPolygon(ColliderShape& shape, std::span<const Vec2> local) const;
    void AddLocalCircle(ColliderShape& shape, Vec2 center, float radius) const;
};

class BoxCollider2D : public Collider2D {
    ENGINE_COMPONENT(BoxCollider2D, "BoxCollider2D")
    Vec2 size{1, 1};

  protected:
    void BuildShape(ColliderShape& shape) const override;
};

class CircleCollider2D : public Collider2D {
    ENGINE_COMPONENT(CircleCollider2D, "CircleCollider2D")
    float radius = 0.5f;

  protected:
    void BuildShape(ColliderShape& shape) const override;
};

class PolygonCollider2D : public Collider2D {
    ENGINE_COMPONENT(PolygonCollider2D, "PolygonCollider2D")
    std::vector<Vec2> points;  // one outline, local space, either winding

  protected:
    void BuildShape(ColliderShape& shape) const override;
};

}  // namespace engine
