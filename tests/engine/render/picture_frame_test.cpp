#include "engine/render/picture_frame.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/log.h"
#include "engine/render/draw_context.h"
#include "engine/render/offscreen_target.h"
#include "engine/render/sprite.h"
#include "support/baked_png.h"
#include "support/temp_assets.h"

namespace engine {
namespace {

// A w x h RGBA PNG as the art bake writes it, with a "Frame" text chunk when `frame` is given.
void WriteBakedPng(const std::filesystem::path& file, int w, int h, const char* frame) {
    testing_support::WriteBakedPng(
        file, w, h, true, std::vector<uint8_t>(static_cast<size_t>(w) * h * 4, 200), frame);
}

// What a sprite loaded from a baked file measures, for good frames and bad ones. A bad frame
// is reported with the file, and the texels are shown as they are.
TEST(PictureFrame, ALoadedSpriteMeasuresAsTheWholePictureItsFileDescribes) {
    const struct {
        const char* name;
        int w, h;
        const char* frame;
        PictureFrame expected;  // width 0: just the texels
        const char* error;      // in the log line, or null
    } cases[] = {
        {"no frame", 8, 6, nullptr, {}, nullptr},
        {"kept part", 8, 6, "20 16 4 3 8 6", {20, 16, {4, 3, 8, 6}}, nullptr},
        {"kept at half size", 10, 8, "20 16 0 0 20 16", {20, 16, {0, 0, 20, 16}}, nullptr},
        {"four numbers", 8, 6, "20 16 4 3", {}, "is not six whole numbers"},
        {"seven numbers", 8, 6, "20 16 4 3 8 6 1", {}, "is not six whole numbers"},
        {"words", 8, 6, "twenty 16 4 3 8 6", {}, "is not six whole numbers"},
        {"past the right edge", 8, 6, "20 16 15 3 8 6", {}, "outside the picture"},
        {"below the bottom", 8, 6, "20 16 4 -1 8 6", {}, "outside the picture"},
        {"empty picture", 8, 6, "0 16 0 0 8 6", {}, "outside the picture"},
        {"too few texels", 8, 6, "20 16 4 3 9 6", {}, "does not fit its 8x6 texels"},
        {"stretched one way", 8, 6, "20 16 0 0 16 6", {}, "does not fit its 8x6 texels"},
    };
    testing_support::TempAssets assets;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Sprite::ClearCache();
        const std::string name = std::string("art/frame_") + std::to_string(&c - cases);
        WriteBakedPng(assets.root() / (name + ".png"), c.w, c.h, c.frame);
        LogCapture log;
        const SpritePtr sprite = Sprite::Load(name);
        ASSERT_TRUE(sprite);
        EXPECT_EQ(sprite->rect(), (PixelRect{0, 0, c.w, c.h}));
        const PictureFrame expected =
            c.expected.width > 0 ? c.expected : PictureFrame::Whole(c.w, c.h);
        EXPECT_EQ(sprite->frame(), expected);
        EXPECT_EQ(sprite->placed(), c.expected.width > 0);
        EXPECT_EQ(sprite->size(), (Vec2{expected.width / 100.0f, expected.height / 100.0f}));
        if (c.error) {
            EXPECT_TRUE(log.ContainsLevel(LogLevel::Error, c.error)) << log.Joined();
            EXPECT_TRUE(log.Contains(name + ".png")) << log.Joined();
        } else {
            EXPECT_TRUE(log.Lines().empty()) << log.Joined();
        }
    }
    Sprite::ClearCache();
}

// A 48 x 40 picture of 2 x 2 blocks: see-through but for a patch of colours in it.
constexpr PixelRect kPatch{10, 6, 22, 18};
Color32 PatchTexel(int x, int y) {
    if (x < kPatch.x || y < kPatch.y || x >= kPatch.x + kPatch.width ||
        y >= kPatch.y + kPatch.height)
        return {};
    return {static_cast<uint8_t>(60 + (x / 2) * 9), static_cast<uint8_t>(40 + (y / 2) * 11),
            static_cast<uint8_t>((x / 2 + y / 2) % 2 ? 250 : 30), 255};
}
std::shared_ptr<Texture> Picture(PixelRect part, int step) {
    auto t = std::make_shared<Texture>(part.width / step, part.height / step);
    for (int y = 0; y < t->height(); ++y)
        for (int x = 0; x < t->width(); ++x)
            t->SetPixel(x, y, PatchTexel(part.x + x * step, part.y + y * step));
    return t;
}

struct Pose {
    const char* name;
    Vec3 scale;
    bool flipX, flipY;
};

// The whole picture, the kept patch placed in it and the picture kept at half size draw the
// same pixels, as blits (as the game draws offscreen) and as particles' quads, mirrored or
// not. (SDL's software triangles, used only where a window's renderer draws, pick texels by
// their own rounding, which differs for the whole and a part of it.)
TEST(PictureFrame, APlacedSpriteDrawsExactlyAsTheWholePicture) {
    const PictureFrame kept{48, 40, kPatch};
    const PictureFrame halved{48, 40, {0, 0, 48, 40}};
    auto wholeTexture = Picture({0, 0, 48, 40}, 1);
    auto keptTexture = Picture(kPatch, 1);
    auto halfTexture = Picture({0, 0, 48, 40}, 2);
    const Sprite whole(wholeTexture, wholeTexture->bounds(), {0.25f, 0.4f}, 1);
    const Sprite sprites[] = {
        Sprite(keptTexture, keptTexture->bounds(), {0.25f, 0.4f}, 1, "kept", kept),
        Sprite(halfTexture, halfTexture->bounds(), {0.25f, 0.4f}, 1, "halved", halved)};
    const Pose poses[] = {{"plain", {1, 1, 1}, false, false},
                          {"flipX", {1, 1, 1}, true, false},
                          {"flipY", {1, 1, 1}, false, true},
                          {"doubled and mirrored", {-2, 2, 1}, false, false},
                          {"doubled, flipped both ways", {2, 2, 1}, true, true}};
    Mat4 toPixels;  // one unit per pixel, y up, in a 128 x 128 target
    toPixels.m[1][1] = -1;
    toPixels.m[3][1] = 128;
    auto draw = [&](const Sprite& sprite, const Pose& pose, int how) {
        auto target = std::make_unique<OffscreenTarget>(128, 128);
        DrawContext context(target->sdlRenderer(), toPixels, nullptr);
        context.SetBlitRectangles(how != 1);
        const Mat4 at = Mat4::TRS({64, 64, 0}, Quat::Euler(0, 0, 0), pose.scale);
        if (how == 2)
            context.DrawQuad(&sprite, {64, 64}, {48 * pose.scale.x, 40 * pose.scale.y}, 0,
                             Color::White());
        else
            context.DrawSprite(sprite, at, Color::White(), pose.flipX, pose.flipY);
        context.Flush();
        return target;
    };
    for (int how : {0, 2})
        for (const Pose& pose : poses) {
            if (how == 2 && (pose.flipX || pose.flipY || pose.scale.x < 0)) continue;
            for (const Sprite& sprite : sprites) {
                SCOPED_TRACE(std::string(how == 0   ? "blit "
                                         : how == 1 ? "triangles "
                                                    : "quad ") +
                             pose.name + " " + sprite.name());
                const auto expected = draw(whole, pose, how);
                const auto drawn = draw(sprite, pose, how);
                int differing = 0, shown = 0;
                for (int y = 0; y < 128; ++y)
                    for (int x = 0; x < 128; ++x) {
                        differing += !(drawn->Pixel(x, y) == expected->Pixel(x, y));
                        shown += !(expected->Pixel(x, y) == expected->Pixel(0, 0));
                    }
                EXPECT_GT(shown, 300);
                EXPECT_EQ(differing, 0);
            }
        }
}

}  // namespace
}  // namespace engine
