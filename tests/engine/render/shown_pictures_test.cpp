#include <SDL_image.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "engine/assets/resources.h"
#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/image.h"
#include "support/temp_assets.h"

using namespace engine;

namespace {

void WritePng(const testing_support::TempAssets& assets, const std::string& name, int w, int h,
              uint8_t red) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, red, 100, 50, 255));
    std::filesystem::create_directories((assets.root() / name).parent_path());
    ASSERT_EQ(IMG_SavePNG(s, (assets.root() / (name + ".png")).c_str()), 0);
    SDL_FreeSurface(s);
}

// A screen with a panel built switched off (its picture is also the backdrop of a shown
// badge elsewhere) and a popup under it.
constexpr const char* kScreen = R"({"objects": [
    {"id": 1, "name": "Backdrop", "components": [{"type": "SpriteRenderer", "fields": {"sprite": "art/backdrop"}}]},
    {"id": 2, "name": "Panel", "active": false, "components": [{"type": "SpriteRenderer", "fields": {"sprite": "art/panel"}}]},
    {"id": 3, "name": "Popup", "parent": 2, "components": [{"type": "RectTransform"}, {"type": "Image", "fields": {"sprite": "art/popup"}}]},
    {"id": 4, "name": "Badge", "parent": 2, "components": [{"type": "SpriteRenderer", "fields": {"sprite": "art/badge"}}]},
    {"id": 5, "name": "ShownBadge", "components": [{"type": "SpriteRenderer", "fields": {"sprite": "art/badge"}}]}]})";

class ShownPictures : public ::testing::Test {
  protected:
    void SetUp() override {
        Sprite::ClearCache();
        Resources::ClearCache();
        Application::SetHeadless(true);
        Application::SetReproducible(true);
        WritePng(assets_, "art/backdrop", 16, 8, 10);
        WritePng(assets_, "art/panel", 8, 8, 20);
        WritePng(assets_, "art/popup", 4, 6, 30);
        WritePng(assets_, "art/badge", 2, 2, 40);
        assets_.Write("screen.json", kScreen);
    }
    void TearDown() override {
        Sprite::ClearCache();
        Resources::ClearCache();
    }
    // Loads the screen the way a scene load does, and builds it.
    GameObject* Build() {
        auto request = Resources::LoadAsync("screen");
        for (int frame = 0; frame < 100 && !request->isDone; ++frame) world_.Tick(0.01);
        EXPECT_TRUE(request->isDone);
        return request->asset ? request->asset->Instantiate(world_) : nullptr;
    }
    // By name, switched on or off.
    GameObject* Named(std::string_view name) {
        for (GameObject* o : world_.Objects())
            if (o->name() == name) return o;
        ADD_FAILURE() << "no " << name;
        return nullptr;
    }
    Texture& TextureOf(const char* object) {
        GameObject* o = Named(object);
        if (auto* r = o->GetComponent<SpriteRenderer>()) return *r->sprite->texture();
        return *o->GetComponent<Image>()->sprite->texture();
    }

    testing_support::TempAssets assets_;
    World world_;
};

}  // namespace

TEST_F(ShownPictures, WhatIsBuiltSwitchedOffIsDecodedOnlyOnceShownAndGivesItsTexelsBackWhenHidden) {
    ASSERT_TRUE(Build());
    // Shown at the build: prepared and held. Under the switched-off panel: sized, not decoded,
    // unless shown elsewhere too.
    EXPECT_TRUE(TextureOf("Backdrop").resident());
    EXPECT_TRUE(TextureOf("ShownBadge").resident());
    EXPECT_FALSE(TextureOf("Panel").resident());
    EXPECT_FALSE(TextureOf("Popup").resident());
    EXPECT_EQ(TextureOf("Popup").width(), 4);
    EXPECT_EQ(TextureOf("Popup").height(), 6);
    EXPECT_EQ(Sprite::cacheStats().texels, 16 * 8 + 2 * 2);

    GameObject* panel = Named("Panel");
    panel->SetActive(true);
    EXPECT_EQ(TextureOf("Panel").holders(), 1);
    EXPECT_EQ(TextureOf("Popup").holders(), 1);
    // Whatever reads or draws it gets the file's texels, waited for if still decoding.
    EXPECT_EQ(TextureOf("Popup").GetPixel(1, 1), (Color32{30, 100, 50, 255}));
    EXPECT_EQ(TextureOf("Panel").pixels()[5], (Color32{20, 100, 50, 255}));

    panel->SetActive(false);
    EXPECT_FALSE(TextureOf("Panel").resident());
    EXPECT_FALSE(TextureOf("Popup").resident());
    // The badge is still shown by the other object.
    EXPECT_TRUE(TextureOf("ShownBadge").resident());
    EXPECT_EQ(TextureOf("Badge").holders(), 1);
    // And back again, the same picture.
    panel->SetActive(true);
    EXPECT_EQ(TextureOf("Panel").GetPixel(7, 7), (Color32{20, 100, 50, 255}));
}

TEST_F(ShownPictures, APictureWrittenToOrSwappedOutKeepsWhatItMust) {
    ASSERT_TRUE(Build());
    GameObject* panel = Named("Panel");
    panel->SetActive(true);
    // Painted on while shown: the file no longer says what it looks like, so it stays.
    auto painted = Named("Panel")->GetComponent<SpriteRenderer>()->sprite->texture();
    painted->SetPixel(0, 0, {1, 2, 3, 4});
    // The popup's image is given another picture while shown: it holds the new one.
    auto* popup = Named("Popup")->GetComponent<Image>();
    auto old = popup->sprite->texture();
    popup->SetSprite(Sprite::Load("art/backdrop"));
    EXPECT_EQ(old->holders(), 0);
    EXPECT_FALSE(old->resident());
    panel->SetActive(false);
    EXPECT_TRUE(painted->resident());
    EXPECT_EQ(painted->GetPixel(0, 0), (Color32{1, 2, 3, 4}));
    // The backdrop is still shown by its own object.
    EXPECT_TRUE(TextureOf("Backdrop").resident());
}

TEST_F(ShownPictures, AFileBrokenAfterItsHeaderWasReadIsDrawnSeeThroughAndReported) {
    ASSERT_TRUE(Build());
    Texture& popup = TextureOf("Popup");
    // Same header, damaged picture data after it.
    const auto file = assets_.root() / "art/popup.png";
    std::string bytes;
    {
        std::ifstream in(file, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    bytes.resize(40);
    assets_.Write("art/popup.png", bytes);
    LogCapture log;
    Named("Panel")->SetActive(true);
    EXPECT_EQ(popup.GetPixel(2, 2), Color32{});
    EXPECT_EQ(popup.width(), 4);
    EXPECT_TRUE(log.Contains("art/popup.png")) << log.Joined();
}
