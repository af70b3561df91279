#include "game/presentation/RevealMask.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include "engine/render/draw_context.h"
#include "engine/render/offscreen_target.h"
#include "engine/render/sprite_renderer.h"

namespace {

using engine::Color32;
using engine::PixelRect;

// A 100 x 10 bead, see-through but for texels 40..59, as a whole picture and as the art bake
// keeps it (only those texels, placed in the whole).
std::shared_ptr<engine::Texture> Bead(PixelRect part) {
    auto t = std::make_shared<engine::Texture>(part.width, part.height);
    for (int y = 0; y < part.height; ++y)
        for (int x = 0; x < part.width; ++x) {
            const int px = part.x + x;
            if (px >= 40 && px < 60)
                t->SetPixel(x, y,
                            {static_cast<uint8_t>(px * 4), 90, static_cast<uint8_t>(y * 20), 255});
        }
    return t;
}

// What the line draws, blitted one world unit to a pixel.
std::unique_ptr<engine::OffscreenTarget> Drawn(const engine::SpriteRenderer& line) {
    auto target = std::make_unique<engine::OffscreenTarget>(160, 40);
    engine::Mat4 toPixels;
    toPixels.m[1][1] = -1;
    toPixels.m[3][1] = 40;
    engine::DrawContext context(target->sdlRenderer(), toPixels, nullptr);
    context.SetBlitRectangles(true);
    if (line.sprite)
        context.DrawSprite(*line.sprite, line.transform().localToWorldMatrix(),
                           engine::Color::White(), false, false);
    context.Flush();
    return target;
}

// A bead kept as only its visible texels is uncovered exactly as the whole picture is, wherever
// the mask has got to: before, inside and past the part that shows.
TEST(RevealMask, AKeptPartOfTheLineIsUncoveredAsTheWholeLineIs) {
    auto whole = Bead({0, 0, 100, 10});
    auto kept = Bead({40, 0, 20, 10});
    const engine::SpritePtr sprites[2] = {
        std::make_shared<engine::Sprite>(whole, whole->bounds(), engine::Vec2{0.2f, 0.5f}, 1),
        std::make_shared<engine::Sprite>(kept, kept->bounds(), engine::Vec2{0.2f, 0.5f}, 1, "bead",
                                         engine::PictureFrame{100, 10, {40, 0, 20, 10}})};
    engine::World world;
    engine::SpriteRenderer* lines[2];
    engine::GameObject* masks[2];
    for (int i = 0; i < 2; ++i) {
        lines[i] = world.CreateObject("Bead")->AddComponent<engine::SpriteRenderer>();
        lines[i]->transform().SetPosition({40, 20, 0});
        lines[i]->sprite = sprites[i];
        masks[i] = world.CreateObject("Mask");
        masks[i]->transform().SetPosition({0, 20, 0});
        masks[i]->SetActive(false);  // enabled once it has its line
        masks[i]->AddComponent<RevealMask>()->line = lines[i];
        masks[i]->SetActive(true);
    }
    for (float x : {30.0f, 55.0f, 68.5f, 80.0f, 110.0f, 150.0f}) {
        SCOPED_TRACE("the mask at " + std::to_string(x));
        for (engine::GameObject* mask : masks) mask->transform().SetPosition({x, 20, 0});
        world.Tick(1.0 / 90);
        EXPECT_EQ(masks[1]->GetComponent<RevealMask>()->revealed(),
                  masks[0]->GetComponent<RevealMask>()->revealed());
        const auto expected = Drawn(*lines[0]);
        const auto drawn = Drawn(*lines[1]);
        int differing = 0, shown = 0;
        for (int y = 0; y < 40; ++y)
            for (int px = 0; px < 160; ++px) {
                differing += !(drawn->Pixel(px, y) == expected->Pixel(px, y));
                shown += !(expected->Pixel(px, y) == expected->Pixel(0, 0));
            }
        EXPECT_EQ(differing, 0);
        // The line starts at 20 and shows to the nearest texel; its visible texels are 40..59.
        EXPECT_EQ(shown, 10 * std::clamp(static_cast<int>(std::lround(x - 20)) - 40, 0, 20));
    }
}

}  // namespace
