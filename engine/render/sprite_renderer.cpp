/*
 * Draws a sprite through its object's transform and measures its box in the world. The texture
 * hold follows the sprite field: taken on enable, renewed at each draw and dropped on disable.
 */
#include "engine/render/sprite_renderer.h"

#include <algorithm>

#include "engine/core/transform.h"
#include "engine/render/sprite_codec.h"

namespace engine {

void SpriteRenderer::Draw(DrawContext& context) {
    // The field can be reassigned without notice, so the hold is matched to it here; a
    // switched-off renderer takes none.
    if (isActiveAndEnabled()) held_.Set(sprite ? sprite->texture() : nullptr);  // swapped?
    if (!sprite || !sprite->texture()) return;
    context.DrawSprite(*sprite, transform().localToWorldMatrix(), color, flipX, flipY);
}

SpriteRenderer::Bounds SpriteRenderer::bounds() const {
    const Vec3 position = transform().position();
    if (!sprite) return {position, position};
    const Mat4& m = transform().localToWorldMatrix();
    const Vec2 lo = sprite->minLocal(), hi = sprite->maxLocal();
    // All four corners are needed once the object turns: a 2 x 1 sprite turned 90 degrees gives a
    // 1 x 2 box.
    const Vec3 corners[4] = {m.MultiplyPoint({lo.x, lo.y, 0}), m.MultiplyPoint({hi.x, lo.y, 0}),
                             m.MultiplyPoint({hi.x, hi.y, 0}), m.MultiplyPoint({lo.x, hi.y, 0})};
    // Starts from a real corner, as a zero box would stretch to the world origin.
    Bounds b{corners[0], corners[0]};
    for (const Vec3& c : corners) {
        b.min = {std::min(b.min.x, c.x), std::min(b.min.y, c.y), std::min(b.min.z, c.z)};
        b.max = {std::max(b.max.x, c.x), std::max(b.max.y, c.y), std::max(b.max.z, c.z)};
    }
    return b;
}

void SpriteRenderer::Bind(ClassBuilder<SpriteRenderer>& c) {
    c.Field("sprite", &SpriteRenderer::sprite)
        .Field("color", &SpriteRenderer::color)
        .Field("flipX", &SpriteRenderer::flipX)
        .Field("flipY", &SpriteRenderer::flipY)
        .Field("sortingLayerName", &SpriteRenderer::sortingLayerName)
        .Field("sortingOrder", &SpriteRenderer::sortingOrder);
}

}  // namespace engine

ENGINE_REGISTER(engine::SpriteRenderer)
