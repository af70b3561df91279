#pragma once

#include "engine/render/held_texture.h"
#include "engine/render/sprite.h"
#include "engine/ui/graphic.h"

namespace engine {

// The fixed edges of a sliced sprite, in texels of the sprite: they keep their size while
// the middle stretches.
struct SpriteBorder {
    ENGINE_STRUCT(SpriteBorder, "SpriteBorder")

    float left = 0, bottom = 0, right = 0, top = 0;

    bool empty() const { return left <= 0 && bottom <= 0 && right <= 0 && top <= 0; }
};

// A sprite (or, without one, flat colour) filling its rectangle.
//   Simple: the sprite stretched over the rectangle (or fitted inside, with preserveAspect).
//   Sliced: nine pieces, the border kept at its size, so panels and buttons of any size keep
//           their rounded corners.
//   Filled: only fillAmount (0..1) of the sprite is shown, cut across (Horizontal, Vertical)
//           or swept around the centre (Radial360). fillOrigin says where the fill starts:
//           Horizontal 0 left, 1 right; Vertical 0 bottom, 1 top; Radial360 0 bottom,
//           1 right, 2 top, 3 left.
// One texel is one canvas unit at the sprite's usual 100 pixels per unit. The sprite's texels
// are held while the image is switched on, and may go while it is off.
class Image : public Graphic {
    ENGINE_COMPONENT(Image, "Image")

    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };

    SpritePtr sprite;
    Type type = Type::Simple;
    bool preserveAspect = false;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    float fillAmount = 1;
    bool fillClockwise = true;
    bool fillCenter = true;  // sliced: draw the middle piece
    SpriteBorder border;
    float pixelsPerUnitMultiplier = 1;  // sliced: larger makes the border thinner

    void SetFillAmount(float amount) { fillAmount = Clamp01(amount); }
    // Sizes the rectangle to the sprite's own size.
    void SetNativeSize();
    void SetSprite(SpritePtr s) {
        sprite = std::move(s);
        if (isActiveAndEnabled()) HoldShown();
    }
    void OnEnable() override { HoldShown(); }
    void OnDisable() override { held_.Set(nullptr); }

    void BuildMesh(UiMesh& mesh, const Rect& rect, float pixelsPerUnit) override;

  private:
    void HoldShown() { held_.Set(sprite ? sprite->texture() : nullptr); }
    Rect DrawingRect(const Rect& rect) const;
    void BuildSliced(UiMesh& mesh, const Rect& rect, Color color) const;
    void BuildFilled(UiMesh& mesh, const Rect& rect, Color color) const;
    void BuildRadial(UiMesh& mesh, const Rect& rect, Color color, float amount) const;

    HeldTexture held_;
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::Image::Type, {"Simple", engine::Image::Type::Simple},
                  {"Sliced", engine::Image::Type::Sliced}, {"Filled", engine::Image::Type::Filled})
ENGINE_ENUM_NAMES(engine::Image::FillMethod, {"Horizontal", engine::Image::FillMethod::Horizontal},
                  {"Vertical", engine::Image::FillMethod::Vertical},
                  {"Radial360", engine::Image::FillMethod::Radial360})
