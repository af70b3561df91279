// Leaves: the scatterer's round robin and the one count that also picks a cycling leaf's
// picture, their flight onto the target, the hop when air touches them, and which chore's
// leaf event fades them.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/asset_paths.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics/collider2d.h"
#include "engine/render/sprite_renderer.h"
#include "game/chores/BlownLeaves.h"
#include "game/chores/PathwayDustRemoval.h"
#include "support/temp_assets.h"

namespace {

using Quillmoth::Tidyvale::ModernHouseLawn::BlowLeavesAndDust;
using Quillmoth::Tidyvale::ModernHouseLawn::PathwayDustRemoval;

constexpr double kFrame = 1.0 / 60;

// A leaf that shows one of three pictures. Three pictures against two templates make the two
// cycles drift apart, so a test can tell the picture's turn from the template's.
std::string CyclerTemplate(const std::string& name) {
    return R"({"objects": [{"id": 1, "name": ")" + name + R"(", "components": [
        {"type": "SpriteRenderer"},
        {"type": "BoxCollider2D", "fields": {"isTrigger": true}},
        {"type": "SpriteCycler", "fields": {"sprites": ["art/chores/pathway/leaf_0",
            "art/chores/pathway/leaf_1", "art/chores/pathway/leaf_2"]}}]}]})";
}

class LeavesTest : public ::testing::Test {
  protected:
    LeavesTest() {
        // The test's templates first, then the game's own art for their pictures.
        std::vector<std::filesystem::path> roots{assets_.root()};
        roots.insert(roots.end(), builtIn_.begin(), builtIn_.end());
        engine::AssetPaths::SetRoots(roots);
        // The file is written with its extension, while the tests name the template without it, as
        // leaves/A.
        assets_.Write("leaves/A.json", CyclerTemplate("LeafA"));
        assets_.Write("leaves/B.json", CyclerTemplate("LeafB"));
        assets_.Write("leaves/Plain.json",
                      R"({"objects": [{"id": 1, "name": "Plain", "components": [
            {"type": "SpriteRenderer", "fields": {"sprite": "art/chores/pathway/leaf_3"}},
            {"type": "BoxCollider2D", "fields": {"isTrigger": true}},
            {"type": "LeafController"}]}]})");
        engine::GameObject* ground = world_.CreateObject("Ground");
        ground->transform().SetPosition({0, -3, 0});
        target_ = ground->AddComponent<engine::SpriteRenderer>();
        // The landing test compares positions with the target's bounds, so the target needs a
        // sprite with a real size. The texture is made in memory and needs no art file.
        target_->sprite = engine::Sprite::Create(
            std::make_shared<engine::Texture>(400, 200, engine::Color32{90, 180, 70, 255}),
            {0.5f, 0.5f}, 100);
        engine::GameObject* moverObject = world_.CreateObject("Mover");
        // The object stays inactive while the mover is wired, so its fields are set before it
        // wakes. With startCount at 0 the leaves a test finds are just the ones it asked for.
        moverObject->SetActive(false);
        mover_ = moverObject->AddComponent<LeafMover>();
        mover_->targetSpriteRenderer = target_;
        mover_->startCount = 0;
        moverObject->SetActive(true);
        Run(kFrame);
    }
    // Both removeLeafs events are static and outlive the world, so listeners left by one test's
    // leaves could still be called in the next.
    ~LeavesTest() override {
        PathwayDustRemoval::removeLeafs.Clear();
        BlowLeavesAndDust::removeLeafs.Clear();
    }
    // Spawned leaves are the mover's children, listed here in child order, which the round robin
    // test relies on as the order of spawning.
    std::vector<engine::GameObject*> Leaves() const {
        std::vector<engine::GameObject*> out;
        const engine::Transform& t = mover_->transform();
        for (int i = 0; i < t.childCount(); ++i) out.push_back(&t.GetChild(i)->gameObject());
        return out;
    }
    // Runs whole frames, rounding up. The 1e-9 keeps rounding errors in the sum from adding a
    // frame, so Run(kFrame) is exactly one tick.
    void Run(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += kFrame) world_.Tick(kFrame);
    }
    // A gust of air (a collider tagged "Leaves") over a point.
    engine::GameObject* Gust(engine::Vec3 at) {
        engine::GameObject* gust = world_.CreateObject("Gust");
        gust->SetTag("Leaves");
        gust->transform().SetPosition(at);
        gust->AddComponent<engine::BoxCollider2D>()->isTrigger = true;
        return gust;
    }
    // Read while the members are initialised, before the constructor body replaces the roots;
    // reading them later would return the test's own list.
    const std::vector<std::filesystem::path> builtIn_ = engine::AssetPaths::Roots();
    testing_support::TempAssets assets_;
    engine::World world_;
    engine::SpriteRenderer* target_ = nullptr;
    LeafMover* mover_ = nullptr;
};

TEST_F(LeavesTest, TemplatesGoInTurnAndTheSameCountPicksTheCyclingLeafsPicture) {
    mover_->leafTemplates = {"leaves/A", "leaves/B"};
    // For spawns 0 to 4 the template is the count modulo 2, giving A B A B A, and the picture is
    // the count modulo 3, giving 0 1 2 0 1. The count is shared by both templates, so the first B
    // shows picture 1, not 0.
    for (int i = 0; i < 5; ++i) mover_->SpawnAndMove();
    const std::vector<engine::GameObject*> leaves = Leaves();
    ASSERT_EQ(leaves.size(), 5u);
    std::string names;
    std::vector<int> pictures;
    for (engine::GameObject* leaf : leaves) {
        names += leaf->name().back();
        pictures.push_back(leaf->GetComponent<SpriteCycler>()->shownIndex());
    }
    EXPECT_EQ(names, "ABABA");
    EXPECT_EQ(pictures, (std::vector<int>{0, 1, 2, 0, 1}));
    // Five spawns over two templates leave the turn at 5 % 2 = 1, so B would come next.
    EXPECT_EQ(mover_->currentTemplateIndex, 1);
}

TEST_F(LeavesTest, EachLeafHopsFromTheSpawnPointAndLandsOnTheTarget) {
    mover_->leafTemplates = {"leaves/Plain"};
    engine::GameObject* spawn = world_.CreateObject("Spawn");
    spawn->transform().SetPosition({0, 5, 0});
    mover_->spawnPoint = spawn;
    for (int i = 0; i < 6; ++i) mover_->SpawnAndMove();
    Run(kFrame);
    for (engine::GameObject* leaf : Leaves()) EXPECT_GT(leaf->transform().position().y, 4.9f);
    // Covers both legs of the flight, the rise and then the move to the target, with 0.1 s to
    // spare so that positions are read at rest.
    Run(mover_->upwardDuration + mover_->moveDuration + 0.1);
    const auto area = target_->bounds();
    for (engine::GameObject* leaf : Leaves()) {
        const engine::Vec3 p = leaf->transform().position();
        EXPECT_GE(p.x, area.min.x - 1e-3f);
        EXPECT_LE(p.x, area.max.x + 1e-3f);
        EXPECT_GE(p.y, area.min.y - 1e-3f);
        EXPECT_LE(p.y, area.max.y + 1e-3f);
    }
}

TEST_F(LeavesTest, WithoutTemplatesTheScattererOnlyWarns) {
    engine::LogCapture log;
    mover_->SpawnAndMove();
    EXPECT_TRUE(Leaves().empty());
    EXPECT_TRUE(log.ContainsLevel(engine::LogLevel::Warning, "empty"));
}

TEST_F(LeavesTest, AirSendsALeafHoppingOnceAndItFadesAway) {
    mover_->leafTemplates = {"leaves/Plain"};
    mover_->SpawnAndMove();
    Run(1.5);  // landed
    engine::GameObject* leaf = Leaves().front();
    auto* controller = leaf->GetComponent<LeafController>();
    // The hop is measured from where the leaf lies, and the landing spot varies within the target,
    // so the position is taken before the gust arrives.
    const engine::Vec3 rest = leaf->transform().position();
    Gust(rest);
    // Gives the trigger pass a few frames to notice the overlap. The next run lasts the full
    // moveDuration, so the hop is over when its top is read.
    Run(0.1);
    EXPECT_TRUE(controller->blown());
    Run(controller->moveDuration);
    const engine::Vec3 top = leaf->transform().position();
    EXPECT_NEAR(top.y, rest.y + controller->moveUpDistance, 1e-3f);
    // The sideways drift may go either way and is bounded, not fixed, hence the absolute value and
    // the upper limit.
    EXPECT_LE(std::abs(top.x - rest.x), controller->sideMoveDistance + 1e-3f);
    Run(0.6);
    EXPECT_FALSE(leaf->activeSelf()) << "the leaf did not fade out after its hop";
}

TEST_F(LeavesTest, OnlyThePathsDustChoreFadesTheLeavesStillLying) {
    // One leaf carries a LeafController and the other only a SpriteCycler, so the test covers both
    // kinds answering the same event.
    mover_->leafTemplates = {"leaves/Plain", "leaves/A"};
    mover_->SpawnAndMove();
    mover_->SpawnAndMove();
    Run(1.5);
    BlowLeavesAndDust::removeLeafs.Raise();  // the lawn's blower: nobody listens
    // As long as the wait after the second event below, which is enough for a full fade, so a fade
    // wrongly begun here would show.
    Run(0.6);
    for (engine::GameObject* leaf : Leaves()) EXPECT_TRUE(leaf->activeSelf());
    PathwayDustRemoval::removeLeafs.Raise();
    Run(0.6);
    for (engine::GameObject* leaf : Leaves()) EXPECT_FALSE(leaf->activeSelf()) << leaf->name();
}

}  // namespace
