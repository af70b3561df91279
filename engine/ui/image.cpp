/*
 * Turns a sprite, or plain colour when there is none, into quads or a triangle fan for the UI
 * mesh. BuildMesh chooses the texture, fits the rectangle through DrawingRect and hands over to
 * the simple, nine-piece or filled path, and a partial radial fill goes on to BuildRadial.
 * BuildSliced dereferences the sprite's texture, so it relies on BuildMesh having returned early
 * when a sprite has none. Rectangles are in the element's local space with the pivot at the
 * origin, which DrawingRect needs to find the pivot again.
 */
#include "engine/ui/image.h"

#include <algorithm>
#include <cmath>

#include "engine/render/sprite_codec.h"
#include "engine/ui/rect_transform.h"

namespace engine {

namespace {

// Without a sprite the two corners span 0 to 1, so the fill code can interpolate texture
// coordinates the same way with or without a picture.
Vec2 UvMin(const Sprite* s) {
    return s ? s->uvMin() : Vec2{0, 0};
}
Vec2 UvMax(const Sprite* s) {
    return s ? s->uvMax() : Vec2{1, 1};
}

// The part of `r` the sprite's texels cover: all of it unless the bake kept only part of the
// picture.
Rect ContentRect(const Sprite* s, const Rect& r) {
    if (!s || !s->placed()) return r;
    const PictureFrame& f = s->frame();
    // Content is measured in frame units and scales with the drawn size: a frame 200 wide drawn
    // 100 wide gives kx 0.5, so content starting at 40 and 120 wide lands 20 from the left and 60
    // wide.
    const float kx = r.width / f.width, ky = r.height / f.height;
    return {r.x + f.content.x * kx, r.y + f.content.y * ky, f.content.width * kx,
            f.content.height * ky};
}

// Canvas units per texel of the sprite.
float UnitsPerTexel(const Sprite& sprite, float multiplier) {
    // A multiplier of zero or less counts as 1 and so never reaches the division. At 100 pixels
    // per unit, a multiplier of 2 gives 0.5 canvas units per texel.
    const float m = multiplier > 0 ? multiplier : 1;
    return 100.0f / (sprite.pixelsPerUnit() * m);
}

}  // namespace

void Image::SetNativeSize() {
    if (!sprite) return;
    // Measures the whole frame, not only its content, and leaves pixelsPerUnitMultiplier out of
    // it: a 256 by 128 frame at 100 pixels per unit becomes 256 by 128 canvas units.
    const float units = UnitsPerTexel(*sprite, 1);
    rectTransform().SetSize({sprite->frame().width * units, sprite->frame().height * units});
}

Rect Image::DrawingRect(const Rect& r) const {
    if (!preserveAspect || !sprite || type == Type::Sliced) return r;
    const PictureFrame& texels = sprite->frame();
    // Every size used as a divisor below must be above zero, so degenerate rectangles are returned
    // as they came.
    if (texels.width <= 0 || texels.height <= 0 || r.width <= 0 || r.height <= 0) return r;
    const float spriteAspect = static_cast<float>(texels.width) / texels.height;
    Rect fitted = r;
    // Shrinks the long side and keeps the pivot where it was.
    const Vec2 pivot{-r.x / r.width, -r.y / r.height};
    // A square sprite in a 200 by 100 rectangle compares 2 with 1, so the width drops to 100. With
    // the pivot at 0.5, x goes from -100 to -100 + 100 * 0.5 = -50 and the origin stays in the
    // middle.
    if (r.width / r.height > spriteAspect) {
        fitted.width = r.height * spriteAspect;
        fitted.x = r.x + (r.width - fitted.width) * pivot.x;
    } else {
        fitted.height = r.width / spriteAspect;
        fitted.y = r.y + (r.height - fitted.height) * pivot.y;
    }
    return fitted;
}

void Image::BuildMesh(UiMesh& mesh, const Rect& rect, float) {
    // Assigning the public sprite field bypasses SetSprite, so the hold is renewed on each build.
    // An image that is off must not take it again, because OnDisable gave it up.
    if (isActiveAndEnabled()) HoldShown();  // the sprite may have been swapped
    mesh.texture = sprite ? sprite->texture() : nullptr;
    // A sprite with no texture draws nothing, while a missing sprite carries on with a null
    // texture and is drawn as flat colour.
    if (sprite && !mesh.texture) return;
    const Color c = drawnColor();
    const Rect r = DrawingRect(rect);
    switch (type) {
        case Type::Simple:
            mesh.AddQuad(ContentRect(sprite.get(), r), UvMin(sprite.get()), UvMax(sprite.get()), c);
            break;
        case Type::Sliced:
            BuildSliced(mesh, r, c);
            break;
        case Type::Filled:
            BuildFilled(mesh, r, c);
            break;
    }
}

void Image::BuildSliced(UiMesh& mesh, const Rect& r, Color color) const {
    // With no edge above zero there is nothing to keep fixed, so one stretched quad is enough, and
    // fillCenter is not consulted.
    if (!sprite || border.empty()) {
        mesh.AddQuad(r, UvMin(sprite.get()), UvMax(sprite.get()), color);
        return;
    }
    const PixelRect& texels = sprite->rect();
    const Texture& texture = *sprite->texture();
    const float units = UnitsPerTexel(*sprite, pixelsPerUnitMultiplier);
    // Edge sizes on screen; a rectangle smaller than both edges shrinks them alike.
    float left = border.left * units, right = border.right * units;
    float bottom = border.bottom * units, top = border.top * units;
    // Edges of 30 and 10 in a rectangle 20 wide get k = 0.5 and become 15 and 5, so they meet
    // without crossing and the middle column is zero wide.
    if (left + right > r.width && left + right > 0) {
        const float k = r.width / (left + right);
        left *= k;
        right *= k;
    }
    if (bottom + top > r.height && bottom + top > 0) {
        const float k = r.height / (bottom + top);
        bottom *= k;
        top *= k;
    }
    // Four cuts each way bound three columns and three rows, left to right and bottom to top.
    const float xs[4] = {r.x, r.x + left, r.xMax() - right, r.xMax()};
    const float ys[4] = {r.y, r.y + bottom, r.yMax() - top, r.yMax()};
    // The matching cuts in the texture use the border in unscaled texels, so edges shrunk on
    // screen squeeze their part of the picture instead of cropping it.
    const float us[4] = {static_cast<float>(texels.x) / texture.width(),
                         (texels.x + border.left) / texture.width(),
                         (texels.x + texels.width - border.right) / texture.width(),
                         static_cast<float>(texels.x + texels.width) / texture.width()};
    const float vs[4] = {static_cast<float>(texels.y) / texture.height(),
                         (texels.y + border.bottom) / texture.height(),
                         (texels.y + texels.height - border.top) / texture.height(),
                         static_cast<float>(texels.y + texels.height) / texture.height()};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            // Row 1, column 1 is the middle piece; without it eight quads remain as a hollow
            // frame.
            if (row == 1 && col == 1 && !fillCenter) continue;
            mesh.AddQuad(Rect::MinMax({xs[col], ys[row]}, {xs[col + 1], ys[row + 1]}),
                         {us[col], vs[row]}, {us[col + 1], vs[row + 1]}, color);
        }
}

void Image::BuildFilled(UiMesh& mesh, const Rect& r, Color color) const {
    // The field can be set without going through SetFillAmount, so the range is enforced again
    // before use.
    const float amount = Clamp01(fillAmount);
    if (amount <= 0) return;
    const Vec2 uv0 = UvMin(sprite.get()), uv1 = UvMax(sprite.get());
    switch (fillMethod) {
        case FillMethod::Horizontal: {
            const bool fromRight = fillOrigin == 1;
            // Position and texture are cut at the same fractions, so the sprite is uncovered
            // rather than squeezed. With amount 0.25 from the right, x0 is 0.75 and x1 is 1: a
            // rectangle 200 wide shows its last 50 units.
            const float x0 = fromRight ? 1 - amount : 0, x1 = fromRight ? 1 : amount;
            mesh.AddQuad({r.x + r.width * x0, r.y, r.width * (x1 - x0), r.height},
                         {Lerp(uv0.x, uv1.x, x0), uv0.y}, {Lerp(uv0.x, uv1.x, x1), uv1.y}, color);
            break;
        }
        case FillMethod::Vertical: {
            const bool fromTop = fillOrigin == 1;
            // Any origin other than 1 fills from the bottom; from the top, amount 0.3 gives the
            // band from 0.7 to 1.
            const float y0 = fromTop ? 1 - amount : 0, y1 = fromTop ? 1 : amount;
            mesh.AddQuad({r.x, r.y + r.height * y0, r.width, r.height * (y1 - y0)},
                         {uv0.x, Lerp(uv0.y, uv1.y, y0)}, {uv1.x, Lerp(uv0.y, uv1.y, y1)}, color);
            break;
        }
        case FillMethod::Radial360:
            // A full turn is one plain quad, since the fan's start and end would fall on the same
            // edge point.
            if (amount >= 1)
                mesh.AddQuad(r, uv0, uv1, color);
            else
                BuildRadial(mesh, r, color, amount);
            break;
    }
}

void Image::BuildRadial(UiMesh& mesh, const Rect& r, Color color, float amount) const {
    const Vec2 uv0 = UvMin(sprite.get()), uv1 = UvMax(sprite.get());
    // Works in the unit square of the rectangle, centre (0.5, 0.5); angles in degrees,
    // counter-clockwise from the right.
    auto vertexAt = [&](Vec2 n) {
        // The same unit-square point drives position and texture coordinate, so the picture stays
        // still while the sweep uncovers it.
        return DrawVertex{{r.x + r.width * n.x, r.y + r.height * n.y},
                          {Lerp(uv0.x, uv1.x, n.x), Lerp(uv0.y, uv1.y, n.y)},
                          color};
    };
    auto edgePoint = [](float degrees) {
        const float a = degrees * kDeg2Rad;
        const Vec2 d{std::cos(a), std::sin(a)};
        // Stretches the direction until its larger component reaches half a side, which puts the
        // point on the square's edge. At 45 degrees both components and t are about 0.707, giving
        // the corner (1, 1). The larger component is at least about 0.707, so the divisor cannot
        // be zero.
        const float t = 0.5f / std::max(std::fabs(d.x), std::fabs(d.y));
        return Vec2{0.5f + d.x * t, 0.5f + d.y * t};
    };
    static constexpr float kOriginAngle[4] = {270, 0, 90, 180};  // bottom, right, top, left
    // An origin outside 0 to 3 is clamped to the nearest end to keep the table index in range.
    const float start = kOriginAngle[std::clamp(fillOrigin, 0, 3)];
    const float sweep = amount * 360.0f * (fillClockwise ? -1.0f : 1.0f);
    const float end = start + sweep;

    // The fan runs from the centre to the start point, over the corners passed, to the end point.
    // Without those corners, a straight edge between points on different sides would cut the
    // square's corner off.
    std::vector<DrawVertex> fan{vertexAt({0.5f, 0.5f}), vertexAt(edgePoint(start))};
    // The square's corners passed on the way, at 45 + 90k degrees.
    if (fillClockwise) {
        // Starts at the first corner below the start angle: from 270 the ceil gives 2, so c is
        // 225. With half filled, end is 90 and the corners 225 and 135 are added.
        for (float c = 45 + 90 * std::ceil((start - 45) / 90 - 1); c > end; c -= 90)
            if (c < start) fan.push_back(vertexAt(edgePoint(c)));
    } else {
        // Mirrors the loop above: from 270 the floor gives 3, so c is 315, and a half fill ending
        // at 450 adds 315 and 405.
        for (float c = 45 + 90 * std::floor((start - 45) / 90 + 1); c < end; c += 90)
            if (c > start) fan.push_back(vertexAt(edgePoint(c)));
    }
    // The loops stop short of the end angle, so an end exactly on a corner is added once, here.
    fan.push_back(vertexAt(edgePoint(end)));
    mesh.AddFan(fan);
}

void SpriteBorder::Bind(ClassBuilder<SpriteBorder>& c) {
    c.Field("left", &SpriteBorder::left)
        .Field("bottom", &SpriteBorder::bottom)
        .Field("right", &SpriteBorder::right)
        .Field("top", &SpriteBorder::top);
}

void Image::Bind(ClassBuilder<Image>& c) {
    c.Base<Graphic>()
        .Field("sprite", &Image::sprite)
        .Field("type", &Image::type)
        .Field("preserveAspect", &Image::preserveAspect)
        .Field("fillMethod", &Image::fillMethod)
        .Field("fillOrigin", &Image::fillOrigin)
        .Field("fillAmount", &Image::fillAmount)
        .Field("fillClockwise", &Image::fillClockwise)
        .Field("fillCenter", &Image::fillCenter)
        .Field("border", &Image::border)
        .Field("pixelsPerUnitMultiplier", &Image::pixelsPerUnitMultiplier)
        .Method("fillAmount", &Image::SetFillAmount)
        .Method("SetNativeSize", &Image::SetNativeSize);
}

}  // namespace engine

ENGINE_REGISTER(engine::Image)
