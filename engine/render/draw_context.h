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

    // For software targets: sprites and quads that stay rectangles on the target (any turn or
    // mirror, no skew) are copied as rectangles, which SDL's software renderer does many
    // times faster than it fills triangles. Off by default; the renderer turns it on for
    // offscreen surfaces.
    void SetBlitRectangles(bool on) { blitRectangles_ = on; }

    int geometryCalls() const { return geometryCalls_; }
    int blitCalls() const { return blitCalls_; }

  private:
    void Begin(const Texture* texture);
    // Draws the batched triangles but keeps the batch's vertices, so a DrawTriangles call can
    // copy one of its quads between two runs of its triangles.
    void FlushIndices();
    // The quad whose corners are the pushed vertices at base + six[0], six[1], six[2] and
    // six[5], copied as a rectangle when it is upright on the target with texture coordinates
    // along its edges and one colour; false leaves it to be drawn as triangles.
    bool TryBlitQuad(const Texture* texture, int base, std::span<const int> six);
    // src in texels (rows down), dst in target pixels; a null texture fills dst.
    bool BlitRect(const Texture* texture, const SDL_Rect& src, const SDL_FRect& dst, double angle,
                  SDL_RendererFlip flip, SDL_Color color);
    // The quad with corners p0 (texture's lower left), p1 (lower right) and p3 (upper left)
    // in pass space, copied as a rectangle; false when it is skewed on the target.
    bool TryBlit(const Texture* texture, const Sprite* region, Vec2 p0, Vec2 p1, Vec2 p3,
                 Color color, bool flipX, bool flipY);

    SDL_Renderer* renderer_;
    Mat4 toTarget_;
    const Camera* camera_;
    const Texture* batchTexture_ = nullptr;
    bool batchOpen_ = false;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    int geometryCalls_ = 0;
    int blitCalls_ = 0;
    bool blitRectangles_ = false;
};

}  // namespace engine
