#pragma once

#include <box2d/b2_circle_shape.h>
#include <box2d/b2_polygon_shape.h>
#include <span>
#include <variant>
#include <vector>

#include "engine/assets/registry.h"
#include "engine/core/component.h"
#include "engine/math/mat4.h"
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

    // The current world-space shape. Built again only when the object's place in the world
    // or what the shape is made from changed since the last call: most colliders stand
    // still, and every physics step reads every collider's shape.
    const ColliderShape& Shape() const;
    ColliderShape WorldShape() const { return Shape(); }
    bool OverlapPoint(Vec2 worldPoint) const;
    Bounds2D bounds() const { return Shape().bounds; }

    void OnEnable() override;
    void OnDisable() override;

  protected:
    // Local-space outline(s) before the transform: polygons or circles.
    virtual void BuildShape(ColliderShape& shape) const = 0;
    // Whether what BuildShape reads besides the transform and the offset is as it was at the
    // last RememberShapeInputs; a type that cannot tell answers false and is built each time.
    virtual bool ShapeInputsUnchanged() const { return false; }
    virtual void RememberShapeInputs() const {}
    // Adds a polygon given in local space (any simple polygon; concave ones are split).
    void AddLocalPolygon(ColliderShape& shape, std::span<const Vec2> local) const;
    void AddLocalCircle(ColliderShape& shape, Vec2 center, float radius) const;

  private:
    mutable ColliderShape shape_;
    mutable bool shapeBuilt_ = false;
    mutable Mat4 shapeMatrix_;  // the transform it was built under
    mutable Vec2 shapeOffset_;
};

class BoxCollider2D : public Collider2D {
    ENGINE_COMPONENT(BoxCollider2D, "BoxCollider2D")
    Vec2 size{1, 1};

  protected:
    void BuildShape(ColliderShape& shape) const override;
    bool ShapeInputsUnchanged() const override;
    void RememberShapeInputs() const override { builtSize_ = size; }

  private:
    mutable Vec2 builtSize_;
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
    bool ShapeInputsUnchanged() const override;
    void RememberShapeInputs() const override { builtPoints_ = points; }

  private:
    mutable std::vector<Vec2> builtPoints_;
};

}  // namespace engine
