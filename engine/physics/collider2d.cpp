/*
 * Turns box, circle and polygon colliders into world-space Box2D shapes and tests points against
 * them. Shape compares the transform, the offset and the type's own inputs with those of the last
 * build, and calls BuildShape only when it cannot tell that they are the same. BuildShape hands an
 * outline to AddLocalPolygon or AddLocalCircle, which apply the offset and the transform and add
 * the pieces. As the pieces are already in world space, Box2D is given an identity transform.
 * Enabling a collider registers it with the world's Physics2D, and disabling takes it out.
 */
#include "engine/physics/collider2d.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/physics/physics2d.h"

namespace engine {

namespace {

// Twice the signed area of the triangle, positive when b lies to the left of the line from o to a:
// (0,0), (1,0), (0,1) gives 1.
float Cross(Vec2 o, Vec2 a, Vec2 b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Positive for counter-clockwise outlines; a unit square gives 1 or -1. With no points the loop
// does not run and the result is 0.
float SignedArea(std::span<const Vec2> p) {
    float area = 0;
    for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++)
        area += p[j].x * p[i].y - p[i].x * p[j].y;
    return area * 0.5f;
}

bool IsConvex(std::span<const Vec2> p) {
    // Counter-clockwise input: every turn is to the left.
    for (size_t i = 0; i < p.size(); ++i)
        if (Cross(p[i], p[(i + 1) % p.size()], p[(i + 2) % p.size()]) < 0) return false;
    return true;
}

bool InTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    // Needs a counter-clockwise triangle. Points on an edge count as inside, so they stop
    // Triangulate from clipping that ear.
    return Cross(a, b, p) >= 0 && Cross(b, c, p) >= 0 && Cross(c, a, p) >= 0;
}

// Ear clipping of a counter-clockwise simple polygon.
std::vector<std::array<Vec2, 3>> Triangulate(std::vector<Vec2> p) {
    std::vector<std::array<Vec2, 3>> tris;
    // Each pass removes a corner or breaks out, so n corners need at most n - 3 passes and this
    // bound is only a backstop.
    size_t guard = p.size() * p.size() + 8;
    while (p.size() > 3 && guard-- > 0) {
        bool clipped = false;
        for (size_t i = 0; i < p.size(); ++i) {
            Vec2 a = p[(i + p.size() - 1) % p.size()], b = p[i], c = p[(i + 1) % p.size()];
            if (Cross(a, b, c) <= 0) continue;  // reflex corner
            bool empty = true;
            for (size_t k = 0; k < p.size() && empty; ++k) {
                Vec2 q = p[k];
                // Compared by value, so another vertex at the same place as a corner does not
                // block the ear.
                if (q == a || q == b || q == c) continue;
                if (InTriangle(q, a, b, c)) empty = false;
            }
            if (!empty) continue;
            tris.push_back({a, b, c});
            p.erase(p.begin() + static_cast<long>(i));
            clipped = true;
            // The erase shifted the indices, so the search starts again from the first corner.
            break;
        }
        if (!clipped) break;  // not a simple polygon: keep what was clipped
    }
    if (p.size() == 3) tris.push_back({p[0], p[1], p[2]});
    return tris;
}

bool UsablePiece(const Vec2* pts, int n) {
    // Box2D welds points closer than a tiny slop and refuses degenerate pieces.
    for (int i = 0; i < n; ++i)
        if (Vec2::Distance(pts[i], pts[(i + 1) % n]) < 0.003f) return false;
    return std::fabs(SignedArea({pts, static_cast<size_t>(n)})) > 1e-6f;
}

// Four vertices on four different corners of the bounds: the piece is the bounds.
bool IsUprightBox(const ColliderShape& shape) {
    if (shape.pieces.size() != 1) return false;
    const auto* poly = std::get_if<b2PolygonShape>(&shape.pieces.front());
    if (!poly || poly->m_count != 4) return false;
    const Bounds2D& b = shape.bounds;
    int corners = 0;
    for (int i = 0; i < 4; ++i) {
        const b2Vec2 v = poly->m_vertices[i];
        // Exact comparison works because the bounds are taken from these same vertices. A box that
        // rounding has tilted slightly fails here and merely takes the full Box2D test.
        const bool left = v.x == b.min.x, right = v.x == b.max.x;
        const bool bottom = v.y == b.min.y, top = v.y == b.max.y;
        if (!(left || right) || !(bottom || top)) return false;
        // One bit per corner: bottom left 1, bottom right 2, top left 4, top right 8. Only four
        // different corners add up to 15.
        corners |= 1 << ((right ? 1 : 0) + (top ? 2 : 0));
    }
    return corners == 15;
}

// The same to the bit: a rebuild from equal inputs gives the same shape, so it is skipped.
template <typename T>
bool SameBits(const T& a, const T& b) {
    // Zero and negative zero differ here, which costs only a needless rebuild, while a NaN with
    // the same bits counts as unchanged.
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

bool SamePoints(const std::vector<Vec2>& a, const std::vector<Vec2>& b) {
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(Vec2)) == 0);
}

void Grow(Bounds2D& b, Vec2 p, bool& first) {
    // The first point replaces the bounds, so their starting value never stretches them.
    if (first) {
        b.min = b.max = p;
        first = false;
        return;
    }
    b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y)};
    b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y)};
}

}  // namespace

void Collider2D::AddLocalPolygon(ColliderShape& shape, std::span<const Vec2> local) const {
    if (local.size() < 3) return;
    const Mat4& m = transform().localToWorldMatrix();
    auto add = [&shape](const Vec2* pts, int n) {
        if (!UsablePiece(pts, n)) return;
        b2Vec2 v[b2_maxPolygonVertices];
        for (int i = 0; i < n; ++i) v[i] = {pts[i].x, pts[i].y};
        b2PolygonShape poly;
        poly.Set(v, n);
        // The zero radius also keeps ComputeAABB from padding the bounds, which IsUprightBox
        // compares with the vertices exactly.
        poly.m_radius = 0;  // exact edges, no skin
        shape.pieces.emplace_back(poly);
    };
    // Boxes and the other small outlines go through without a heap copy.
    std::array<Vec2, b2_maxPolygonVertices> small;
    std::vector<Vec2> large;
    std::span<Vec2> world;
    if (local.size() <= small.size()) {
        world = {small.data(), local.size()};
    } else {
        large.resize(local.size());
        world = large;
    }
    for (size_t i = 0; i < local.size(); ++i)
        world[i] = m.MultiplyPoint(Vec3(local[i] + offset, 0)).xy();
    // Covers outlines listed clockwise as well as those a mirroring scale has flipped; both
    // IsConvex and Triangulate rely on this winding.
    if (SignedArea(world) < 0) std::reverse(world.begin(), world.end());
    // A convex outline with more corners than one Box2D polygon can hold is cut into triangles
    // too.
    if (world.size() <= static_cast<size_t>(b2_maxPolygonVertices) && IsConvex(world)) {
        add(world.data(), static_cast<int>(world.size()));
    } else {
        for (auto& tri : Triangulate({world.begin(), world.end()})) add(tri.data(), 3);
    }
}

void Collider2D::AddLocalCircle(ColliderShape& shape, Vec2 center, float radius) const {
    Vec3 c = transform().TransformPoint(Vec3(center + offset, 0));
    Vec3 s = transform().lossyScale();
    b2CircleShape circle;
    circle.m_p = {c.x, c.y};
    // A circle cannot become an ellipse, so the larger axis wins: radius 0.5 under scale (2, -3)
    // gives 1.5.
    circle.m_radius = radius * std::max(std::fabs(s.x), std::fabs(s.y));
    if (circle.m_radius <= 0) return;
    shape.pieces.emplace_back(circle);
}

const ColliderShape& Collider2D::Shape() const {
    const Mat4& m = transform().localToWorldMatrix();
    // shapeBuilt_ comes first because the remembered values mean nothing before the first build.
    // CircleCollider2D keeps the base answer of false and so is built on each call.
    if (shapeBuilt_ && SameBits(m, shapeMatrix_) && SameBits(offset, shapeOffset_) &&
        ShapeInputsUnchanged())
        return shape_;
    // Callers receive a reference to this cached object, so a later rebuild changes what they
    // hold.
    ColliderShape& shape = shape_;
    shapeMatrix_ = m;
    shapeOffset_ = offset;
    RememberShapeInputs();
    shapeBuilt_ = true;
    shape.pieces.clear();
    shape.bounds = {};
    BuildShape(shape);
    bool first = true;
    for (const auto& piece : shape.pieces) {
        b2AABB box;
        std::visit(
            [&box](const auto& s) {
                s.ComputeAABB(&box, b2Transform({0, 0}, b2Rot(0)), 0);
            },
            piece);
        Grow(shape.bounds, {box.lowerBound.x, box.lowerBound.y}, first);
        Grow(shape.bounds, {box.upperBound.x, box.upperBound.y}, first);
    }
    shape.isUpright = IsUprightBox(shape);
    return shape;
}

bool BoxCollider2D::ShapeInputsUnchanged() const {
    return SameBits(size, builtSize_);
}

bool PolygonCollider2D::ShapeInputsUnchanged() const {
    return SamePoints(points, builtPoints_);
}

bool Collider2D::OverlapPoint(Vec2 p) const {
    const ColliderShape& shape = Shape();
    // The check for an empty shape comes first, as bounds without pieces describe nothing.
    if (shape.empty() || !shape.bounds.Contains(p)) return false;
    b2Transform identity({0, 0}, b2Rot(0));
    for (const auto& piece : shape.pieces)
        if (std::visit([&](const auto& s) { return s.TestPoint(identity, {p.x, p.y}); }, piece))
            return true;
    return false;
}

void Collider2D::OnEnable() {
    world().Service<Physics2D>().Add(this);
}
void Collider2D::OnDisable() {
    // Without a physics service there is no list to leave.
    if (auto* physics = world().FindService<Physics2D>()) physics->Remove(this);
}

void BoxCollider2D::BuildShape(ColliderShape& shape) const {
    const Vec2 h = size * 0.5f;
    // Counter-clockwise from the bottom left: size (2, 1) gives corners at x = -1 and 1, y = -0.5
    // and 0.5.
    const std::array<Vec2, 4> corners{{{-h.x, -h.y}, {h.x, -h.y}, {h.x, h.y}, {-h.x, h.y}}};
    AddLocalPolygon(shape, corners);
}

void CircleCollider2D::BuildShape(ColliderShape& shape) const {
    // The centre is zero because AddLocalCircle adds the offset itself.
    AddLocalCircle(shape, {}, radius);
}

void PolygonCollider2D::BuildShape(ColliderShape& shape) const {
    AddLocalPolygon(shape, points);
}

void Collider2D::Bind(ClassBuilder<Collider2D>& c) {
    c.Field("isTrigger", &Collider2D::isTrigger).Field("offset", &Collider2D::offset);
}
void BoxCollider2D::Bind(ClassBuilder<BoxCollider2D>& c) {
    c.Base<Collider2D>().Field("size", &BoxCollider2D::size);
}
void CircleCollider2D::Bind(ClassBuilder<CircleCollider2D>& c) {
    c.Base<Collider2D>().Field("radius", &CircleCollider2D::radius);
}
void PolygonCollider2D::Bind(ClassBuilder<PolygonCollider2D>& c) {
    c.Base<Collider2D>().Field("points", &PolygonCollider2D::points);
}

}  // namespace engine

ENGINE_REGISTER(engine::Collider2D)
ENGINE_REGISTER(engine::BoxCollider2D)
ENGINE_REGISTER(engine::CircleCollider2D)
ENGINE_REGISTER(engine::PolygonCollider2D)
