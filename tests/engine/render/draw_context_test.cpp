#include "engine/render/draw_context.h"

#include <gtest/gtest.h>

#include "engine/render/texture.h"

namespace engine {
namespace {

// A software renderer on a small RGBA surface, so tests read back exactly what was drawn.
class OffscreenTarget : public ::testing::Test {
  protected:
    void SetUp() override {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, 40, 20, 32, SDL_PIXELFORMAT_RGBA32);
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
        ASSERT_NE(renderer_, nullptr) << SDL_GetError();
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
    }
    void TearDown() override {
        Texture::ForgetRenderer(renderer_);
        SDL_DestroyRenderer(renderer_);
        SDL_FreeSurface(surface_);
    }
    // Pixel at (x, y) counted from the top left, as on screen.
    Color32 At(int x, int y) const {
        const auto* row = static_cast<const uint8_t*>(surface_->pixels) + y * surface_->pitch;
        return {row[x * 4], row[x * 4 + 1], row[x * 4 + 2], row[x * 4 + 3]};
    }
    // One world unit per pixel, y up, origin at the bottom left of the target.
    Mat4 WorldToPixels() const {
        Mat4 m;
        m.m[1][1] = -1;
        m.m[3][1] = static_cast<float>(surface_->h);
        return m;
    }

    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
};

TEST_F(OffscreenTarget, TextureRowsRunBottomUpAndSpritesLandWhereTheirPivotSays) {
    // A 16x16 texture: bottom half red, top half green.
    auto texture = std::make_shared<Texture>(16, 16, Color32{255, 0, 0, 255});
    texture->SetPixels({0, 8, 16, 8}, std::vector<Color32>(16 * 8, Color32{0, 255, 0, 255}));
    // 1.6 texels per unit: the texture covers 10x10 units; pivot at the bottom left.
    Sprite sprite(texture, texture->bounds(), {0, 0}, 1.6f);
    {
        DrawContext context(renderer_, WorldToPixels(), nullptr);
        context.DrawSprite(sprite, Mat4::TRS({20, 5, 0}, Quat::Identity(), Vec3::One()),
                           {1, 1, 1, 1});
    }
    // World y 5..10 is the bottom (red) half, 10..15 the top (green) half; screen y is flipped.
    EXPECT_EQ(At(22, 12), (Color32{255, 0, 0, 255}));
    EXPECT_EQ(At(22, 7), (Color32{0, 255, 0, 255}));
    EXPECT_EQ(At(18, 12), (Color32{0, 0, 0, 255}));  // left of the pivot: nothing drawn
}

TEST_F(OffscreenTarget, OnlyTheChangedRectangleIsSentAgain) {
    auto texture = std::make_shared<Texture>(64, 32, Color32{255, 255, 255, 255});
    ASSERT_NE(texture->GpuCopy(renderer_), nullptr);
    EXPECT_EQ(texture->uploadStats().texelsSent, 64 * 32);

    texture->SetPixel(3, 4, {0, 0, 0, 0});
    texture->SetPixel(5, 9, {0, 0, 0, 0});
    texture->GpuCopy(renderer_);
    EXPECT_EQ(texture->uploadStats().lastRect, (PixelRect{3, 4, 3, 6}));
    EXPECT_EQ(texture->uploadStats().texelsSent, 64 * 32 + 3 * 6);

    texture->GpuCopy(renderer_);  // nothing changed: nothing sent
    EXPECT_EQ(texture->uploadStats().uploads, 2);
}

TEST_F(OffscreenTarget, ConsecutiveDrawsOnOneTextureShareACall) {
    auto a = std::make_shared<Texture>(1, 1, Color32{255, 255, 255, 255});
    auto b = std::make_shared<Texture>(1, 1, Color32{255, 255, 255, 255});
    Sprite sa(a, a->bounds()), sb(b, b->bounds());
    DrawContext context(renderer_, WorldToPixels(), nullptr);
    for (int i = 0; i < 5; ++i) context.DrawQuad(&sa, {5, 5}, {2, 2}, 0, {1, 1, 1, 1});
    context.DrawQuad(&sb, {9, 5}, {2, 2}, 0, {1, 1, 1, 1});
    context.DrawQuad(&sa, {13, 5}, {2, 2}, 0, {1, 1, 1, 1});
    context.Flush();
    EXPECT_EQ(context.geometryCalls(), 3);
}

TEST(PixelRectTest, UnionAndIntersection) {
    const PixelRect a{0, 0, 4, 4}, b{2, 3, 4, 4};
    EXPECT_EQ(a.Union(b), (PixelRect{0, 0, 6, 7}));
    EXPECT_EQ(a.Intersect(b), (PixelRect{2, 3, 2, 1}));
    EXPECT_TRUE(a.Intersect({10, 10, 1, 1}).empty());
    EXPECT_EQ(PixelRect{}.Union(b), b);
}

}  // namespace
}  // namespace engine
