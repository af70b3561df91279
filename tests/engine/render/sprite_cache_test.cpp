/*
 * Checks which sprites and texels the sprite cache holds while stage templates are loaded in the
 * background, built, destroyed and released. The fixture writes small PNGs and two JSON templates
 * to a temporary asset folder; the tests load them through Resources or Sprite, then read
 * Sprite::cacheStats() or compare sprite and texture pointers. The caches and Application's flags
 * are static, so what one test leaves there would reach the next unless it is cleared or put back.
 */
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/assets/resources.h"
#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "support/temp_assets.h"

using namespace engine;

namespace {

void WritePng(const testing_support::TempAssets& assets, const std::string& name, int w, int h) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 200, 100, 50, 255));
    // The name carries a folder, as in "art/mud", and IMG_SavePNG does not create folders.
    std::filesystem::create_directories((assets.root() / name).parent_path());
    // A failed ASSERT returns from this helper only; the calling SetUp carries on.
    ASSERT_EQ(IMG_SavePNG(s, (assets.root() / (name + ".png")).c_str()), 0);
    SDL_FreeSurface(s);
}

// A stage-like template: two objects, each showing one sprite.
constexpr const char* kStage = R"({"objects": [
    {"id": 1, "name": "Backdrop", "components": [{"type": "SpriteRenderer", "fields": {"sprite": "art/backdrop"}}]},
    {"id": 2, "name": "Mud", "parent": 1, "components": [{"type": "SpriteRenderer", "fields": {"sprite": "art/mud"}}]}]})";

// The stage after it: the same backdrop, other dirt.
constexpr const char* kNextStage = R"({"objects": [
    {"id": 1, "name": "Backdrop", "components": [{"type": "SpriteRenderer", "fields": {"sprite": "art/backdrop"}}]},
    {"id": 2, "name": "Grass", "parent": 1, "components": [{"type": "SpriteRenderer", "fields": {"sprite": "art/grass"}}]}]})";

class SpriteCache : public ::testing::Test {
  protected:
    void SetUp() override {
        Sprite::ClearCache();
        // The sizes differ so that texel totals tell the pictures apart: backdrop 128, mud 16,
        // grass 4.
        WritePng(assets_, "art/backdrop", 16, 8);
        WritePng(assets_, "art/mud", 4, 4);
        WritePng(assets_, "art/grass", 2, 2);
        assets_.Write("stage.json", kStage);
        assets_.Write("next_stage.json", kNextStage);
    }
    // Runs after a failed ASSERT too, which could otherwise leave the flags in the "with a
    // display" round's state for later tests.
    void TearDown() override {
        Application::SetHeadless(true);
        Application::SetReproducible(true);
        Sprite::ClearCache();
    }
    testing_support::TempAssets assets_;
};

}  // namespace

TEST_F(SpriteCache, ABackgroundLoadIsDoneOnlyOnceItsSpritesAreDecodedWithDisplayOrWithout) {
    for (bool headless : {false, true}) {
        SCOPED_TRACE(headless ? "headless" : "with a display");
        Sprite::ClearCache();
        Resources::ClearCache();
        Application::SetHeadless(headless);
        Application::SetReproducible(headless);
        World world;
        auto request = Resources::LoadAsync("stage");
        // The 0.01 is world time. With a display each pass also sleeps a real millisecond, so a
        // load gets at least two seconds before it counts as failed.
        for (int frame = 0; frame < 2000 && !request->isDone; ++frame) {
            world.Tick(0.01);
            if (!headless) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(request->isDone);
        ASSERT_TRUE(request->asset);
        // Decoded before anything was built; the build only picks them up.
        EXPECT_EQ(Sprite::cacheStats().sprites, 2);
        // 128 + 16 = 144; the grass, which this stage does not name, would add 4.
        EXPECT_EQ(Sprite::cacheStats().texels, 16 * 8 + 4 * 4);
        GameObject* root = request->asset->Instantiate(world);
        ASSERT_NE(root, nullptr);
        auto* renderer = world.Find("Backdrop")->GetComponent<SpriteRenderer>();
        ASSERT_TRUE(renderer->sprite);
        EXPECT_EQ(renderer->sprite->rect().width, 16);
        // The same pointer, so the build took the cached sprite instead of making its own.
        EXPECT_EQ(renderer->sprite, Sprite::Load("art/backdrop"));
        world.Destroy(root);
        world.Tick(0.01);
    }
}

TEST_F(SpriteCache, UnusedSpritesGoWithUnusedTemplatesAndWhatIsStillShownStays) {
    World world;
    GameObject* stage = Instantiate("stage");
    ASSERT_NE(stage, nullptr);
    SpritePtr shared = Sprite::Load("art/backdrop");  // what the next stage shows too
    world.Destroy(stage);
    world.Tick(0.01);
    Resources::UnloadUnusedAssets();
    // `shared` still holds the backdrop, while the mud lost its last user with the stage, so one
    // sprite is left of two.
    EXPECT_EQ(Sprite::cacheStats().sprites, 1);
    EXPECT_EQ(Sprite::Load("art/backdrop"), shared);
    // A missing sprite is still reported once, not again after a release.
    LogCapture log;
    EXPECT_FALSE(Sprite::Load("art/nothing"));
    Resources::UnloadUnusedAssets();
    EXPECT_FALSE(Sprite::Load("art/nothing"));
    // Counting catches both failures: 0 means the miss was never logged, 2 that the release made
    // it be logged again.
    int reports = 0;
    for (const auto& line : log.Lines())
        if (line.text.find("Missing sprite: art/nothing.png") != std::string::npos) ++reports;
    EXPECT_EQ(reports, 1) << log.Joined();
}

TEST_F(SpriteCache, ASwitchLetsTheFinishedStagesPicturesGoBeforeTheNextOnesDecode) {
    for (bool nextCached : {false, true}) {
        SCOPED_TRACE(nextCached ? "next stage's template cached" : "next stage read afresh");
        Sprite::ClearCache();
        Resources::ClearCache();
        World world;
        if (nextCached) {
            ASSERT_TRUE(Resources::Load("next_stage"));
        }
        // Both rounds start without cached sprites and differ only in whether the next template is
        // already loaded.
        Sprite::ClearCache();
        GameObject* stage = Instantiate("stage");
        ASSERT_NE(stage, nullptr);
        // Held weakly, because a shared_ptr here would itself keep the texture alive and hide a
        // wrong release.
        std::weak_ptr<Texture> backdrop = Sprite::Load("art/backdrop")->texture();
        // Taken down and the next one asked for in the same frame, as behind the white fade.
        world.Destroy(stage);
        auto request = Resources::LoadAsync("next_stage", /*releaseUnusedFirst=*/true);
        for (int frame = 0; frame < 100 && !request->isDone; ++frame) world.Tick(0.01);
        ASSERT_TRUE(request->isDone);
        ASSERT_TRUE(request->asset);
        // Ready to build: the mud is gone, the grass decoded, and the shared backdrop is the same
        // picture (its texels, given back with the stage, decoded again).
        EXPECT_EQ(Sprite::cacheStats().sprites, 2);
        // 128 + 4 = 132; mud that had stayed would make it 148.
        EXPECT_EQ(Sprite::cacheStats().texels, 16 * 8 + 2 * 2);
        // lock() gives null if the texture was freed, so a backdrop made anew would not match.
        EXPECT_EQ(Sprite::Load("art/backdrop")->texture(), backdrop.lock());
    }
}

TEST_F(SpriteCache, ABrokenFileIsReportedWithItsNameWhetherPrefetchedOrNot) {
    // The file exists but cannot be decoded, which is a different failure from a missing sprite.
    assets_.Write("art/broken.png", "not a picture");
    // Capturing starts before the prefetch, so a report from either the prefetch or the Load is
    // seen.
    LogCapture log;
    // The returned check must turn true for a failed decode as well, since the wait on it has no
    // limit.
    auto ready = Sprite::Prefetch("art/broken");
    while (!ready()) std::this_thread::yield();
    EXPECT_FALSE(Sprite::Load("art/broken"));
    EXPECT_TRUE(log.Contains("Failed to read image")) << log.Joined();
    EXPECT_TRUE(log.Contains("art/broken.png")) << log.Joined();
}
