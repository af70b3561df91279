#pragma once

#include "engine/assets/registry.h"
#include "engine/render/drawable.h"
#include "engine/render/held_texture.h"
#include "engine/render/sprite.h"

namespace engine {

// Draws one sprite at its object's transform, tinted by `color` (alpha fades it). Its
// picture's texels are held while it is switched on, and may go while it is off.
class SpriteRenderer : public Drawable {
    ENGINE_COMPONENT(SpriteRenderer, "SpriteRenderer")

    SpritePtr sprite;
    Color color{1, 1, 1, 1};
    bool flipX = false;
    bool flipY = false;

    void Draw(DrawContext& context) override;
    void OnEnable() override { held_.Set(sprite ? sprite->texture() : nullptr); }
    void OnDisable() override { held_.Set(nullptr); }

    // The sprite's rectangle in world space (a box around it when turned); empty without one.
    struct Bounds {
        Vec3 min, max;
        Vec3 size() const { return max - min; }
        Vec3 center() const { return (min + max) * 0.5f; }
    };
    Bounds bounds() const;

  private:
    HeldTexture held_;
};

}  // namespace engine
