// The grinder over the wall's flaking patches.
#include "game/chores/BulletScrap.h"

#include "engine/camera/camera.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/scratch/scratch_surface.h"
#include "game/flow/Stage.h"
#include "game/tools/Tool.h"
#include "tests/game/items/items_fixture.h"

namespace {

using Quillmoth::Tidyvale::ModernHouseLawn::BulletScrap;

class BulletScrapTest : public items_testing::ItemsTest {};

TEST_F(BulletScrapTest, TheGrinderComesInSparksUnderTheFingerAndGoesWhenDone) {
    Stage* stage = MakeStage();
    auto* patches = world.CreateObject("Patches")->AddComponent<engine::ScratchSurface>();
    engine::GameObject* object = world.CreateObject("Grind");
    object->SetActive(false);
    auto* chore = object->AddComponent<BulletScrap>();
    engine::GameObject* grinder = world.CreateObject("Grinder", &object->transform());
    grinder->SetActive(false);
    grinder->AddComponent<Tool>();
    chore->buffMachine = grinder;
    // The sparks hang from the grinder and so travel with it, but they have their own active flag,
    // which follows the finger.
    chore->chingariParticles = world.CreateObject("Sparks", &grinder->transform());
    chore->chingariParticles->SetActive(false);
    chore->scratchSurfaces = {patches};
    int completed = 0;
    chore->onStageCompleted.AddListener([&] { ++completed; });
    stage->_tasks = {chore};
    // Input is switched off beforehand, so the check after loading shows that starting the chore
    // turns it on.
    patches->SetInputEnabled(false);

    stage->LoadStage(nullptr);
    Run(kFrame);
    EXPECT_TRUE(grinder->activeSelf());
    // After one frame the grinder is still far to the left, and isStarted stays false until it has
    // come in.
    EXPECT_LT(grinder->transform().localPosition().x, -15);
    EXPECT_TRUE(patches->inputEnabled());
    EXPECT_FALSE(chore->isStarted);
    Run(0.3);
    EXPECT_TRUE(chore->isStarted);

    engine::InputSystem& in = world.Service<engine::InputSystem>();
    // Press takes screen points, so the world spot (-1, 1) is projected first; the grinder is then
    // checked in world units.
    const engine::Vec2 at = mainCamera->WorldToScreenPoint({-1, 1, 0}).xy();
    in.Press(at);
    Run(kFrame);
    EXPECT_TRUE(chore->chingariParticles->activeSelf());
    EXPECT_NEAR(grinder->transform().position().x, -1, 0.05f);
    in.Release(at);
    Run(kFrame);
    EXPECT_FALSE(chore->chingariParticles->activeSelf());

    // Called directly instead of scratching the patches clean. The grinder is hidden and the chore
    // completed within the call, with no frame run in between.
    chore->SetMudPart();
    EXPECT_FALSE(grinder->activeSelf());
    EXPECT_EQ(completed, 1);
    EXPECT_TRUE(log.Contains("Level2 Mud Removed"));
}

}  // namespace
