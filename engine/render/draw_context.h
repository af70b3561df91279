#pragma once

#include <SDL.h>

#include <span>
#include <vector>

#include "engine/math/mat4.h"
#include "engine/render/sprite.h"

namespace engine {

class Camera;

// A corner of a triangle: position in the space of the current pass (world units under a
// camera, canvas units in the UI), texture coordinate 0..1 with v up, and a colour that
// multiplies the texel.
struct DrawVertex {
    Vec2 position;
    Vec2 uv;
    Color color;
};

// What a drawable draws with during one pass. Everything ends up as textured triangles with
// per-vertex colour, so rotations, non-uniform scales and skews from parents come out exact.
// Consecutive triangles on the same texture are sent to SDL in one call.
class DrawContext {
  public:
    // toTarget maps the pass's space to target pixels (origin top left, y down).
    DrawContext(SDL_Renderer* renderer, const Mat4& toTarget, const Camera* camera);
    ~DrawContext();  // flushes
    DrawContext(const DrawContext&) = delete;
    DrawContext& operator=(const DrawContext&) = delete;

    // The camera of this pass; null while the UI draws.
    const Camera* camera() const { return camera_; }
    const Mat4& toTarget() const { return toTarget_; }

    // The sprite with its pivot at localToWorld's origin, tinted by color.
    void DrawSprite(const Sprite& sprite, const Mat4& localToWorld, Color color, bool flipX = false,
                    bool flipY = false);
    // A sprite quad centred on a point, size in world units, turned by rotationDegrees about
    // z (particles). A null sprite draws a plain coloured square.
    void DrawQuad(const Sprite* sprite, Vec2 center, Vec2 size, float rotationDegrees, Color color);
    // Any triangles. A null texture draws flat colour.
    void DrawTriangles(const Texture* texture, std::span<const DrawVertex> vertices,
                       std::span<const int> indices);
    // Drawn calls so far are sent to SDL (also done on texture changes and at the end).
    void Flush();

    int geometryCalls() const { return geometryCalls_; }

  private:
    void Begin(const Texture* texture);

    SDL_Renderer* renderer_;
    Mat4 toTarget_;
    const Camera* camera_;
    const Texture* batchTexture_ = nullptr;
    bool batchOpen_ = false;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    int geometryCalls_ = 0;
};

}  // namespace engine
