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

}  // namespace
}  // namespace engine
