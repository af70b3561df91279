/*
 * Builds one UI element's indexed triangles, then moves and cuts them in place. AddQuad and AddFan
 * append to what is already there, so shapes pile up until Clear. ClipTo takes the mesh apart and
 * rebuilds it through AddFan, comparing raw positions, so any Transform into the clip rectangle's
 * space must come first.
 */
#include "engine/ui/ui_mesh.h"

namespace engine {

void UiMesh::Clear() {
    texture.reset();
    vertices.clear();
    indices.clear();
}

void UiMesh::AddQuad(const Rect& r, Vec2 uvMin, Vec2 uvMax, Color color) {
    if (r.width <= 0 || r.height <= 0) return;
    const int base = static_cast<int>(vertices.size());
    vertices.push_back({{r.x, r.y}, {uvMin.x, uvMin.y}, color});
    vertices.push_back({{r.xMax(), r.y}, {uvMax.x, uvMin.y}, color});
    vertices.push_back({{r.xMax(), r.yMax()}, {uvMax.x, uvMax.y}, color});
    vertices.push_back({{r.x, r.yMax()}, {uvMin.x, uvMax.y}, color});
    // Two triangles share the 0-2 diagonal. Indices are offset by base: with four vertices already
    // present, the new ones read 4, 5, 6, 4, 6, 7.
    for (int i : {0, 1, 2, 0, 2, 3}) indices.push_back(base + i);
}

void UiMesh::AddFan(const std::vector<DrawVertex>& polygon) {
    // ClipTo relies on this to drop triangles that were cut away entirely.
    if (polygon.size() < 3) return;
    const int base = static_cast<int>(vertices.size());
    vertices.insert(vertices.end(), polygon.begin(), polygon.end());
    for (int i = 1; i + 1 < static_cast<int>(polygon.size()); ++i) {
        indices.push_back(base);
        indices.push_back(base + i);
        indices.push_back(base + i + 1);
    }
}

void UiMesh::Transform(const Mat4& matrix, float alpha) {
    for (DrawVertex& v : vertices) {
        v.position = matrix.MultiplyPoint({v.position.x, v.position.y, 0}).xy();
        v.color.a *= alpha;
    }
}

namespace {

DrawVertex Mix(const DrawVertex& a, const DrawVertex& b, float t) {
    return {Vec2::Lerp(a.position, b.position, t), Vec2::Lerp(a.uv, b.uv, t),
            Color::Lerp(a.color, b.color, t)};
}

// One Sutherland-Hodgman pass: keeps the part of the polygon where inside(v) >= 0, with
// inside linear along edges.
template <typename Side>
std::vector<DrawVertex> ClipPolygon(const std::vector<DrawVertex>& in, Side side) {
    std::vector<DrawVertex> out;
    for (size_t i = 0; i < in.size(); ++i) {
        const DrawVertex& a = in[i];
        const DrawVertex& b = in[(i + 1) % in.size()];
        const float da = side(a.position), db = side(b.position);
        if (da >= 0) out.push_back(a);
        // The signs differ here, so the divisor cannot be zero. With da = 3 and db = -1, t is
        // 0.75, three quarters of the way to b.
        if ((da >= 0) != (db >= 0)) out.push_back(Mix(a, b, da / (da - db)));
    }
    return out;
}

}  // namespace

void UiMesh::ClipTo(const Rect& clip) {
    bool allInside = true;
    for (const DrawVertex& v : vertices) allInside = allInside && clip.Contains(v.position);
    // An untouched mesh keeps its shared vertices; the rebuild below gives each triangle its own.
    if (allInside) return;
    std::vector<DrawVertex> oldVertices;
    std::vector<int> oldIndices;
    oldVertices.swap(vertices);
    oldIndices.swap(indices);
    // A triangle can cross the clip rectangle with every corner outside it, so every
    // triangle is cut, not only those with a corner inside.
    for (size_t t = 0; t + 2 < oldIndices.size(); t += 3) {
        std::vector<DrawVertex> poly{oldVertices[oldIndices[t]], oldVertices[oldIndices[t + 1]],
                                     oldVertices[oldIndices[t + 2]]};
        // Each pass cuts one side and feeds the next. A pass adds at most one corner, so a
        // triangle ends with seven or fewer.
        poly = ClipPolygon(poly, [&](Vec2 p) { return p.x - clip.x; });
        poly = ClipPolygon(poly, [&](Vec2 p) { return clip.xMax() - p.x; });
        poly = ClipPolygon(poly, [&](Vec2 p) { return p.y - clip.y; });
        poly = ClipPolygon(poly, [&](Vec2 p) { return clip.yMax() - p.y; });
        AddFan(poly);
    }
}

}  // namespace engine
