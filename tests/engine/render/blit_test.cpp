#include <gtest/gtest.h>

#include "engine/render/draw_context.h"
#include "engine/render/offscreen_target.h"

namespace engine {
namespace {

constexpr Color32 kLowerLeft{255, 0, 0, 255}, kLowerRight{0, 255, 0, 255},
    kUpperLeft{0, 0, 255, 255}, kUpperRight{255, 255, 0, 255};

// A 32x32 picture with a colour per quarter, so a wrong turn or mirror shows.
std::shared_ptr<Texture> Quarters() {
    auto t = std::make_shared<Texture>(32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            t->SetPixel(
                x, y,
                y < 16 ? (x < 16 ? kLowerLeft : kLowerRight) : (x < 16 ? kUpperLeft : kUpperRight));
    return t;
}

struct Pose {
    const char* name;
    float degrees;
    Vec3 scale;
    bool flipX, flipY;
};

// Rectangles copied as blits land exactly where the sprite's transform puts its corners. (SDL's
// own software triangles get exact quarter turns wrong, which is one more reason to blit.)
TEST(BlitRectangles, TurnedAndMirroredSpritesLandWhereTheirTransformSays) {
    const Pose poses[] = {
        {"plain", 0, {1, 1, 1}, false, false},
        {"turned 30", 30, {1, 1, 1}, false, false},
        {"turned -120", -120, {1.5f, 0.7f, 1}, false, false},
        {"mirrored x", 0, {-1, 1, 1}, false, false},
        {"mirrored y", 0, {1, -1, 1}, false, false},
        {"flipX", 0, {1, 1, 1}, true, false},
        {"flipY turned 90", 90, {1, 1, 1}, false, true},
        {"mirrored and flipped", 45, {-1, 1, 1}, true, true},
        {"flipY", 0, {1, 1, 1}, false, true},
        {"turned 90", 90, {1, 1, 1}, false, false},
        {"flipX turned 90", 90, {1, 1, 1}, true, false},
    };
    auto texture = Quarters();
    Sprite sprite(texture, texture->bounds(), {0.5f, 0.5f}, 1);  // 32 x 32 units
    Mat4 toPixels;  // one unit per pixel, y up, origin at the bottom left of a 128 x 128 target
    toPixels.m[1][1] = -1;
    toPixels.m[3][1] = 128;
    for (const Pose& pose : poses) {
        SCOPED_TRACE(pose.name);
        const Mat4 placed = Mat4::TRS({64, 64, 0}, Quat::Euler(0, 0, pose.degrees), pose.scale);
        {
            OffscreenTarget target(128, 128);
            {
                DrawContext context(target.sdlRenderer(), toPixels, nullptr);
                context.SetBlitRectangles(true);
                context.DrawSprite(sprite, placed, Color::White(), pose.flipX, pose.flipY);
                context.Flush();
                EXPECT_EQ(context.blitCalls(), 1);
                EXPECT_EQ(context.geometryCalls(), 0);
            }
            // The middle of each quarter, in the sprite's space, with the flips applied.
            const struct {
                float x, y;
                Color32 colour;
            } quarters[] = {{-8, -8, kLowerLeft},
                            {8, -8, kLowerRight},
                            {-8, 8, kUpperLeft},
                            {8, 8, kUpperRight}};
            for (const auto& q : quarters) {
                const float x = pose.flipX ? -q.x : q.x, y = pose.flipY ? -q.y : q.y;
                const Vec3 at = placed.MultiplyPoint({x, y, 0});
                EXPECT_EQ(target.Pixel(static_cast<int>(at.x), static_cast<int>(at.y)), q.colour)
                    << "quarter at " << q.x << ", " << q.y;
            }
        }
    }
}

// A coarse texture drawn large shows blocks; one set to scale smoothly blends its texels,
// as a scratch mask's rubbed edge must.
TEST(BlitRectangles, ASmoothTextureBlendsBetweenItsTexelsWhenDrawnLarge) {
    auto texture = std::make_shared<Texture>(2, 1);
    texture->SetPixel(0, 0, {0, 0, 0, 255});
    texture->SetPixel(1, 0, {255, 255, 255, 255});
    Sprite sprite(texture, texture->bounds(), {0.5f, 0.5f}, 1);
    const Mat4 placed = Mat4::TRS({64, 64, 0}, Quat::Euler(0, 0, 0), {64, 64, 1});
    for (const bool smooth : {false, true}) {
        SCOPED_TRACE(smooth ? "smooth" : "blocks");
        texture->SetSmoothScaling(smooth);
        OffscreenTarget target(128, 128);
        {
            DrawContext context(target.sdlRenderer(), Mat4{}, nullptr);
            context.SetBlitRectangles(true);
            context.DrawSprite(sprite, placed, Color::White());
            context.Flush();
        }
        // A quarter in from the left lies between the two texels' centres.
        const int grey = target.Pixel(56, 64).r;
        if (smooth) {
            EXPECT_GT(grey, 40);
            EXPECT_LT(grey, 215);
        } else {
            EXPECT_EQ(grey, 0);
        }
    }
}

TEST(BlitRectangles, SkewedQuadsFallBackToTriangles) {
    auto texture = Quarters();
    Sprite sprite(texture, texture->bounds(), {0.5f, 0.5f}, 1);
    OffscreenTarget target(128, 128);
    DrawContext context(target.sdlRenderer(), Mat4{}, nullptr);
    context.SetBlitRectangles(true);
    // A parent turned against a non-uniform scale skews its child.
    const Mat4 skewed = Mat4::TRS({64, 64, 0}, Quat::Euler(0, 0, 30), {2, 1, 1}) *
                        Mat4::TRS({}, Quat::Euler(0, 0, 30), Vec3::One());
    context.DrawSprite(sprite, skewed, Color::White());
    context.DrawQuad(nullptr, {20, 20}, {8, 8}, 15, {1, 1, 1, 1});  // turned flat colour
    context.Flush();
    EXPECT_EQ(context.blitCalls(), 0);
    EXPECT_EQ(context.geometryCalls(), 2);
}

// Four corners of an upright rectangle in the order UI meshes use, with texture coordinates.
struct Quad {
    DrawVertex v[4];
};

Quad UprightQuad(float x0, float y0, float x1, float y1, Vec2 uv0, Vec2 uv1, Color c) {
    return {{{{x0, y0}, {uv0.x, uv0.y}, c},
             {{x1, y0}, {uv1.x, uv0.y}, c},
             {{x1, y1}, {uv1.x, uv1.y}, c},
             {{x0, y1}, {uv0.x, uv1.y}, c}}};
}

constexpr int kQuadIndices[6] = {0, 1, 2, 0, 2, 3};

// A pixel of a 128-row target by its row counted from the top, as the quads are placed.
Color32 Row(const OffscreenTarget& target, int x, int row) {
    return target.Pixel(x, 127 - row);
}

// UI meshes arrive as triangles; the upright quads among them are copied (the software
// renderer's triangles sample a texture unevenly along their diagonal), the rest stay
// triangles, and what is drawn later still lies on top.
TEST(BlitRectangles, UprightMeshQuadsAreCopiedInDrawingOrder) {
    auto texture = Quarters();
    OffscreenTarget target(128, 128);
    {
        DrawContext context(target.sdlRenderer(), Mat4{}, nullptr);  // target pixels, y down
        context.SetBlitRectangles(true);
        // Two quads in one call: the picture as it is, and mirrored left to right. In target
        // rows (y down) the texture's v = 0 edge is the top of this quad, so the picture is
        // upside down in target pixels: lower-left quarter on top left.
        Quad plain = UprightQuad(0, 0, 64, 64, {0, 0}, {1, 1}, Color::White());
        Quad mirrored = UprightQuad(64, 0, 128, 64, {1, 0}, {0, 1}, Color::White());
        DrawVertex both[8];
        std::copy(plain.v, plain.v + 4, both);
        std::copy(mirrored.v, mirrored.v + 4, both + 4);
        const int indices[12] = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
        context.DrawTriangles(texture.get(), both, indices);
        // A flat-colour triangle and a two-colour quad stay triangles...
        const DrawVertex triangle[3] = {{{0, 64}, {0, 0}, {0, 1, 0, 1}},
                                        {{64, 64}, {0, 0}, {0, 1, 0, 1}},
                                        {{0, 128}, {0, 0}, {0, 1, 0, 1}}};
        const int three[3] = {0, 1, 2};
        context.DrawTriangles(nullptr, triangle, three);
        Quad shaded = UprightQuad(64, 64, 128, 128, {0, 0}, {1, 1}, {1, 0, 0, 1});
        shaded.v[2].color = {0, 0, 1, 1};
        context.DrawTriangles(nullptr, shaded.v, kQuadIndices);
        // ...and a flat quad drawn after the triangle covers it.
        Quad cover = UprightQuad(0, 96, 32, 128, {0, 0}, {0, 0}, {1, 1, 1, 1});
        context.DrawTriangles(nullptr, cover.v, kQuadIndices);
        context.Flush();
        EXPECT_EQ(context.blitCalls(), 3);
        EXPECT_EQ(context.geometryCalls(), 1);  // the triangle and the shaded quad, batched
    }
    EXPECT_EQ(Row(target, 16, 16), kLowerLeft);
    EXPECT_EQ(Row(target, 48, 48), kUpperRight);
    EXPECT_EQ(Row(target, 64 + 16, 16), kLowerRight);  // mirrored
    EXPECT_EQ(Row(target, 64 + 48, 48), kUpperLeft);
    EXPECT_EQ(Row(target, 10, 70), (Color32{0, 255, 0, 255}));       // the triangle
    EXPECT_EQ(Row(target, 10, 120), (Color32{255, 255, 255, 255}));  // covered by the quad
}

// A fill bar's cut falls inside a texel: the copy rounds its source to whole texels and moves
// its edge with it, so the texels that are drawn stay where they belong.
TEST(BlitRectangles, ACutInsideATexelMovesTheEdgeByLessThanATexel) {
    auto texture = Quarters();  // 32 texels wide
    OffscreenTarget target(128, 128);
    {
        DrawContext context(target.sdlRenderer(), Mat4{}, nullptr);
        context.SetBlitRectangles(true);
        // 128 pixels for the whole texture: 4 pixels a texel; cut at 0.6 = 19.2 texels.
        const float cut = 0.6f;
        Quad bar = UprightQuad(0, 0, 128 * cut, 128, {0, 0}, {cut, 1}, Color::White());
        context.DrawTriangles(texture.get(), bar.v, kQuadIndices);
        context.Flush();
        EXPECT_EQ(context.blitCalls(), 1);
    }
    EXPECT_EQ(Row(target, 60, 10), kLowerLeft);
    EXPECT_EQ(Row(target, 70, 10), kLowerRight);           // texel 17, in the right half
    EXPECT_EQ(Row(target, 74, 10), kLowerRight);           // 19.2 texels end at pixel 76.8
    EXPECT_EQ(Row(target, 80, 10), Row(target, 120, 10));  // nothing past pixel 76
}

}  // namespace
}  // namespace engine
