// Chosen looks: their keys, showing them, and the area drawing's parts.
#include "game/looks/UpdatedSprites.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "engine/assets/asset_paths.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs_store.h"
#include "engine/render/sprite_renderer.h"
#include "game/base/PlayerPrefsManager.h"
#include "game/looks/HousePart.h"
#include "game/looks/UpdateAreaSprite.h"
#include "support/temp_assets.h"

namespace {

// Checks how a chosen look is stored under a key made of a part's kind and a level, and which
// sprite the part then shows. The fixture points engine::Prefs at an in-memory store, so a test
// starts with nothing chosen. Tests build the part switched off, fill the prefs and then switch it
// on, because the stored look is read on activation. Where a HousePart is added, the level and
// stage being played also decide. The last test loads the part from files instead and looks at
// which pictures were decoded.
class LooksTest : public ::testing::Test {
  protected:
    void SetUp() override { engine::Prefs::Use(store_.get()); }
    // Prefs holds a plain pointer to store_, so it is detached here, before the fixture's members
    // are destroyed.
    void TearDown() override { engine::Prefs::Use(nullptr); }

    // A part of the house: dirty in the scene, plain restored look and two chosen looks.
    engine::GameObject* Part(bool withHousePart) {
        auto* object = world_.CreateObject("Fountain");
        // Off before any component is added, so that the test's own SetActive(true) finds the
        // fields filled and the prefs set.
        object->SetActive(false);
        // renderer_ and looks_ point at the newest part. Earlier parts stay in world_, so a test
        // that loops checks the latest one.
        renderer_ = object->AddComponent<engine::SpriteRenderer>();
        // The scene's sprite is none of the three looks, which lets a test tell "left alone" from
        // "entry 0 shown".
        renderer_->sprite = dirty_;
        looks_ = object->AddComponent<UpdatedSprites>();
        looks_->_spritesType = SpritesType::fountain;
        looks_->_sprites = {{kPlain}, {kLookA}, {kLookB}};
        looks_->onAssetChanged.AddListener([this] { ++changed_; });
        if (withHousePart) {
            house_ = object->AddComponent<HousePart>();
            house_->level = 0;
            // With 6 here the part is still dirty while stage 6 is played and restored from stage
            // 7 on.
            house_->restoredByStage = 6;
            house_->restoredSprite = {kPlain};
        }
        return object;
    }

    std::unique_ptr<engine::PrefsStore> store_ = engine::PrefsStore::OpenInMemory();
    engine::World world_;
    engine::SpritePtr dirty_ = engine::Sprite::Load("art/icons/icon_card");
    static constexpr const char* kPlain = "art/icons/icon_water";
    static constexpr const char* kLookA = "art/icons/icon_paint";
    static constexpr const char* kLookB = "art/icons/icon_glass";
    // Sprites are compared by pointer, so the tests rely on a second load of the same path giving
    // the same sprite.
    engine::SpritePtr plain_ = engine::Sprite::Load(kPlain);
    engine::SpritePtr lookA_ = engine::Sprite::Load(kLookA);
    engine::SpritePtr lookB_ = engine::Sprite::Load(kLookB);
    engine::SpriteRenderer* renderer_ = nullptr;
    UpdatedSprites* looks_ = nullptr;
    HousePart* house_ = nullptr;
    int changed_ = 0;
};

TEST_F(LooksTest, KeysSpellTheKindAsDeclaredAndTheLevelInDecimal) {
    EXPECT_EQ(UpdatedSprites::Key(SpritesType::OuterWall, 3), "SAVED_SPRITES_OuterWall_3");
    EXPECT_EQ(UpdatedSprites::Key(SpritesType::carPaintColor, 0), "SAVED_SPRITES_carPaintColor_0");
    EXPECT_EQ(UpdatedSprites::Key(SpritesType::fountain, 1), "SAVED_SPRITES_fountain_1");
    EXPECT_EQ(UpdatedSprites::Key(SpritesType::RugCarpet, 12), "SAVED_SPRITES_RugCarpet_12");

    UpdatedSprites::UpdateAsset(SpritesType::Sink, 0, 2);
    UpdatedSprites::UpdateAsset(SpritesType::Sink, 2, 1);
    UpdatedSprites::DeleteAsset(SpritesType::Sink, 2);
    EXPECT_EQ(UpdatedSprites::GetAssetID(SpritesType::Sink, 0), 2) << "other levels stay";
    // GetAssetID gives 0 for a deleted choice, the same number as a stored 0. StoredAsset tells
    // the two apart, being empty when nothing is stored.
    EXPECT_EQ(UpdatedSprites::GetAssetID(SpritesType::Sink, 2), 0);
    EXPECT_FALSE(UpdatedSprites::StoredAsset(SpritesType::Sink, 2).has_value());
}

TEST_F(LooksTest, AStoredLookShowsWhenThePartBecomesActiveAndNoneKeepsTheScenesSprite) {
    // No HousePart here, so with nothing stored the sprite from the scene stays and no change is
    // announced.
    engine::GameObject* part = Part(false);
    engine::LogCapture log;
    part->SetActive(true);
    EXPECT_EQ(renderer_->sprite, dirty_);
    EXPECT_EQ(changed_, 0);
    EXPECT_TRUE(log.Contains("Key not found: SAVED_SPRITES_fountain_0"));

    UpdateAreaSprite area;
    area.spritesType = SpritesType::fountain;
    // Stores 2 for level 0, as the logged key shows. Entry 2 of the part's list is the third one,
    // lookB.
    area.UpdateArea(2);
    // The part was already on, so it is switched off and on again to make it read the new choice.
    part->SetActive(false);
    part->SetActive(true);
    EXPECT_EQ(renderer_->sprite, lookB_);
    EXPECT_EQ(changed_, 1);
    EXPECT_TRUE(log.Contains("Sprites ID SAVED_SPRITES_fountain_0, 2"));
}

TEST_F(LooksTest, AStoredLookOutOfRangeShowsTheDefaultAndStaysStored) {
    // Three looks have the indexes 0 to 2: 3 is the first past the end, -1 lies before the start
    // and 99 is far outside.
    for (const int damaged : {3, -1, 99}) {
        engine::Prefs::SetInt("SAVED_SPRITES_fountain_0", damaged);
        engine::GameObject* part = Part(false);
        engine::LogCapture log;
        part->SetActive(true);
        EXPECT_EQ(renderer_->sprite, dirty_) << damaged;
        EXPECT_TRUE(log.Contains("has no sprite on 'Fountain'")) << damaged;
        EXPECT_EQ(engine::Prefs::GetInt("SAVED_SPRITES_fountain_0"), damaged)
            << "only the player's next choice replaces it";
    }
}

TEST_F(LooksTest, AHousePartIsDirtyUntilItsStageIsDoneThenInItsChosenLook) {
    struct Case {
        int level, stage;
        int stored;  // -1: none
        const char* shows;
    };
    // A stored index that names a look wins, even at stage 0. Without one, the part is plain once
    // its own level has passed stage 6, and dirty otherwise. The 9 in the fourth row names no
    // look, so that row falls back to plain.
    const Case cases[] = {
        {0, 6, -1, "dirty"},  // its own stage is being played
        {0, 7, -1, "plain"},  // done, nothing chosen
        {0, 7, 1, "lookA"},   // done, a look chosen
        {0, 7, 9, "plain"},   // done, a damaged choice
        {0, 0, 2, "lookB"},   // the level played again: the chosen look stays
        {1, 7, -1, "dirty"},  // another level is being played
    };
    for (const Case& c : cases) {
        // A new store for each row, so a look stored by one row can't reach the next. Prefs has to
        // be pointed at it again, as it would still hold the old pointer.
        store_ = engine::PrefsStore::OpenInMemory();
        engine::Prefs::Use(store_.get());
        PlayerPrefsManager::SetLevelIndex(c.level);
        PlayerPrefsManager::SetLevelStage(c.stage);
        // The choice is stored under the row's own level. 0 is a real index, which is why "none"
        // is -1.
        if (c.stored >= 0) UpdatedSprites::UpdateAsset(SpritesType::fountain, c.level, c.stored);
        Part(true)->SetActive(true);
        // Turns the pointer into a name, so that a failing row prints words. A sprite that matches
        // none of the first three is reported as lookB.
        const std::string shows = renderer_->sprite == dirty_   ? "dirty"
                                  : renderer_->sprite == plain_ ? "plain"
                                  : renderer_->sprite == lookA_ ? "lookA"
                                                                : "lookB";
        EXPECT_EQ(shows, c.shows) << "level " << c.level << " stage " << c.stage << " stored "
                                  << c.stored;
    }
}

TEST_F(LooksTest, TheStageThatRestoresAPartShowsItAtItsEnd) {
    // Stage 6 is the part's own restoredByStage, so activation still shows it dirty and the change
    // has to come from ShowRestored.
    PlayerPrefsManager::SetLevelStage(6);
    Part(true)->SetActive(true);
    ASSERT_EQ(renderer_->sprite, dirty_);
    house_->ShowRestored();
    EXPECT_EQ(renderer_->sprite, plain_);
    // The second ShowRestored reads the prefs again: with 1 stored it shows lookA in place of the
    // plain look.
    UpdatedSprites::UpdateAsset(SpritesType::fountain, 0, 1);
    house_->ShowRestored();
    EXPECT_EQ(renderer_->sprite, lookA_);
}

// Loading a stage decodes, of a part's looks, only those it can show: the restored look from
// the stage that restores the part on, and the chosen look. The others wait to be chosen.
TEST_F(LooksTest, ALoadedStageHasOnlyTheLooksItCanShowDecoded) {
    struct Case {
        int stage;
        int stored;  // -1: none
        std::set<std::string> decoded;
        const char* shows;
    };
    // The decoded set can be larger than what is shown. Stage 6 shows dirty but needs plain at its
    // end, and stage 7 with 2 stored keeps plain beside lookB. lookA is not chosen in these rows,
    // so it must not appear.
    const Case cases[] = {
        {5, -1, {"dirty"}, "dirty"},
        {6, -1, {"dirty", "plain"}, "dirty"},  // the plain look comes at this stage's end
        {7, -1, {"dirty", "plain"}, "plain"},
        {7, 2, {"dirty", "plain", "lookB"}, "lookB"},
    };
    const auto picture = engine::AssetPaths::Resolve(kPlain, ".png");
    ASSERT_TRUE(picture);
    testing_support::TempAssets assets;
    std::filesystem::create_directories(assets.root() / "art/part");
    // One picture is copied under four names. The test tells the looks apart by path, so their
    // contents may be equal.
    for (const char* name : {"dirty", "plain", "lookA", "lookB"})
        std::filesystem::copy_file(*picture,
                                   assets.root() / "art/part" / (std::string(name) + ".png"));
    assets.Write("part.json", R"({"objects": [{"id": 1, "name": "Fountain", "components": [
        {"type": "SpriteRenderer", "fields": {"sprite": "art/part/dirty"}},
        {"type": "HousePart", "fields": {"level": 0, "restoredByStage": 6, "restoredSprite": "art/part/plain"}},
        {"type": "UpdatedSprites", "fields": {"_spritesType": "fountain",
            "_sprites": ["art/part/plain", "art/part/lookA", "art/part/lookB"]}}]}]})");
    for (const Case& c : cases) {
        SCOPED_TRACE("stage " + std::to_string(c.stage) + " stored " + std::to_string(c.stored));
        // Pixels kept from the row before would otherwise be counted as decoded by this one.
        engine::Sprite::ClearCache();
        engine::Resources::ClearCache();
        store_ = engine::PrefsStore::OpenInMemory();
        engine::Prefs::Use(store_.get());
        // The stage and the choice must be stored before the load starts, because they decide
        // which looks it decodes.
        PlayerPrefsManager::SetLevelStage(c.stage);
        if (c.stored >= 0) UpdatedSprites::UpdateAsset(SpritesType::fountain, 0, c.stored);
        auto request = engine::Resources::LoadAsync("part");
        // At most 200 ticks, so a load that doesn't finish fails the assertion below instead of
        // hanging the test.
        for (int frame = 0; frame < 200 && !request->isDone; ++frame) world_.Tick(0.01);
        ASSERT_TRUE(request->isDone);
        ASSERT_TRUE(request->asset);
        engine::Sprite::cacheStats();  // finished decodings become textures
        std::set<std::string> decoded;
        // The prefix "art/part/" is 9 characters long, so "art/part/plain" is counted as "plain".
        // The fixture's own icons lie under art/icons/ and are passed over.
        for (const auto& held : engine::Texture::HeldPixels(1000).largest)
            if (held.label.starts_with("art/part/")) decoded.insert(held.label.substr(9));
        EXPECT_EQ(decoded, c.decoded);
        engine::GameObject* root = request->asset->Instantiate(world_);
        ASSERT_NE(root, nullptr);
        const auto* renderer = root->GetComponent<engine::SpriteRenderer>();
        ASSERT_TRUE(renderer->sprite);
        EXPECT_EQ(renderer->sprite->name(), std::string("art/part/") + c.shows);
        // Takes this row's part out of the world before the next row clears the caches and counts
        // afresh.
        world_.Destroy(root);
        world_.Tick(0.01);
    }
}

}  // namespace
