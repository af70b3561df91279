#pragma once

#include "engine/assets/registry.h"
#include "engine/render/drawable.h"
#include "engine/render/sprite.h"

namespace engine {

// Draws one sprite at its object's transform, tinted by `color` (alpha fades it).
class SpriteRenderer : public Drawable {
    ENGINE_COMPONENT(SpriteRenderer, "SpriteRenderer")

    SpritePtr sprite;
    Color color{1, 1, 1, 1};
    bool flipX = false;
    bool flipY = false;

    void Draw(DrawContext& context) override;

    // The sprite's rectangle in world space (a box around it when turned); empty without one.
    struct Bounds {
        Vec3 min, max;
        Vec3 size() const { return max - min; }
        Vec3 center() const { return (min + max) * 0.5f; }
    };
    Bounds bounds() const;
};

}  // namespace engine
