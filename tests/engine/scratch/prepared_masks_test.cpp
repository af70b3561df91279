#include "engine/scratch/prepared_masks.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include "engine/assets/resources.h"
#include "engine/core/application.h"
#include "engine/core/world.h"
#include "engine/render/sprite.h"
#include "engine/scratch/scratch_surface.h"
#include "support/temp_assets.h"

namespace engine {
namespace {

// A splat of mud: colours and alpha that vary texel by texel, see-through round it.
void WriteMud(const testing_support::TempAssets& assets, const std::string& name) {
    constexpr int kW = 61, kH = 47;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32);
    auto* px = static_cast<uint8_t*>(s->pixels);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            uint8_t* p = px + y * s->pitch + 4 * x;
            const bool inside = x > 5 && x < 50 && y > 3 && y < 40;
            p[0] = static_cast<uint8_t>(x * 4);
            p[1] = static_cast<uint8_t>(y * 5);
            p[2] = 60;
            p[3] = inside ? static_cast<uint8_t>((x * 11 + y * 7) % 256) : 0;
        }
    std::filesystem::create_directories((assets.root() / name).parent_path());
    ASSERT_EQ(IMG_SavePNG(s, (assets.root() / (name + ".png")).c_str()), 0);
    SDL_FreeSurface(s);
}

// The dirt kit gives the quality, the stage the picture, as the game's kits do.
constexpr const char* kKit = R"({"objects": [
    {"id": "Dirt", "name": "Dirt", "components": [
        {"type": "ScratchSurface", "fields": {"renderQuality": "Medium"}}]}]})";
constexpr const char* kStage = R"({"objects": [
    {"id": "mud", "template": "kit", "name": "Mud",
     "fields": {"ScratchSurface": {"surfaceSprite": "art/mud"}}}]})";

// The stage, loaded as the level loads one, with its preparations done.
class PreparedMasksTest : public ::testing::Test {
  protected:
    void SetUp() override {
        WriteMud(assets_, "art/mud");
        assets_.Write("kit.json", kKit);
        assets_.Write("stage.json", kStage);
        Sprite::ClearCache();
        Application::SetHeadless(true);
        Application::SetReproducible(true);
        request_ = Resources::LoadAsync("stage");
        for (int frame = 0; frame < 100 && !request_->isDone; ++frame) world_.Tick(0.01);
    }
    void TearDown() override { Sprite::ClearCache(); }

    testing_support::TempAssets assets_;
    World world_;
    std::shared_ptr<ResourceRequest> request_;
};

// A stage's load works out its dirt layer's starting picture while it loads, and the build
// takes it: the mask is the one the build would have made, texel for texel.
TEST_F(PreparedMasksTest, AStageLoadFiltersItsLayerAheadAndTheBuildTakesIt) {
    ASSERT_TRUE(request_->isDone);
    ASSERT_TRUE(request_->asset);
    EXPECT_EQ(PreparedMasks::waiting(), 1);

    ASSERT_NE(request_->asset->Instantiate(world_), nullptr);
    EXPECT_EQ(PreparedMasks::waiting(), 0);
    const ScratchMask& built = world_.Find("Mud")->GetComponent<ScratchSurface>()->mask();
    ScratchMask direct;
    ASSERT_TRUE(direct.Build(*Sprite::Load("art/mud"), QualityDivisor(ScratchQuality::Medium),
                             ScratchMode::Erase));
    ASSERT_EQ(built.window(), direct.window());
    EXPECT_EQ(built.countedTexels(), direct.countedTexels());
    const auto a = built.display()->pixels(), b = direct.display()->pixels();
    ASSERT_EQ(a.size(), b.size());
    EXPECT_TRUE(std::equal(a.begin(), a.end(), b.begin()));
}

// What the build did not take goes with the stage's other unused assets.
TEST_F(PreparedMasksTest, APictureNotTakenGoesWithTheUnusedAssets) {
    ASSERT_TRUE(request_->isDone);
    EXPECT_EQ(PreparedMasks::waiting(), 1);
    Resources::UnloadUnusedAssets(/*keepThisRound=*/true);
    EXPECT_EQ(PreparedMasks::waiting(), 1);
    Resources::UnloadUnusedAssets();
    EXPECT_EQ(PreparedMasks::waiting(), 0);
}

}  // namespace
}  // namespace engine
