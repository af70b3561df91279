#pragma once

#include <memory>
#include <vector>

#include "engine/math/mat4.h"
#include "engine/render/draw_context.h"
#include "engine/render/texture.h"
#include "engine/ui/rect.h"

namespace engine {

// The triangles of one UI element on one texture, built in the element's local space and
// then carried to the screen by its canvas.
struct UiMesh {
    std::shared_ptr<Texture> texture;  // null: flat colour
    std::vector<DrawVertex> vertices;
    std::vector<int> indices;

    void Clear();
    bool empty() const { return indices.empty(); }
    // A quad over rect with texture coordinates uv (min, max) and one colour.
    void AddQuad(const Rect& rect, Vec2 uvMin, Vec2 uvMax, Color color);
    // A convex polygon as a fan from its first point.
    void AddFan(const std::vector<DrawVertex>& polygon);

    // Moves every vertex through the matrix and multiplies its alpha.
    void Transform(const Mat4& matrix, float alpha);
    // Cuts the triangles to an axis-aligned rectangle (in the vertices' current space),
    // interpolating texture coordinates and colours along cut edges.
    void ClipTo(const Rect& clip);
};

}  // namespace engine
