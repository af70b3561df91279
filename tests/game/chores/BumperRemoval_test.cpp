// The lawn vehicle's three front parts, renewed with a tap each.
#include "game/chores/BumperRemoval.h"

#include <string>

#include "engine/camera/camera.h"
#include "engine/core/transform.h"
#include "engine/physics/collider2d.h"
#include "engine/render/sprite_renderer.h"
#include "game/flow/CameraView.h"
#include "game/flow/Stage.h"
#include "game/presentation/TapOnCollider.h"
#include "tests/game/items/items_fixture.h"

namespace {

using Quillmoth::Tidyvale::ModernHouseLawn::BumperRemoval;

// Builds the whole chore and starts it through its stage, so each test begins in the first framing
// with the old parts on show and the new ones hidden.
class BumperTest : public items_testing::ItemsTest {
  protected:
    void SetUp() override {
        ItemsTest::SetUp();
        stage = MakeStage();
        engine::GameObject* object = world.CreateObject("Bumper");
        object->SetActive(false);
        chore = object->AddComponent<BumperRemoval>();
        chore->bumperSfx = MakeSpeaker();
        chore->itemOut = itemOut;
        chore->screenPlace = chore->lightsPlace = chore->bumperPlace = itemIn;
        chore->oldScreen = Part("OldScreen", {0, 2}, true);
        chore->newScreen = Part("NewScreen", {0, 2}, false);
        chore->oldLight = Part("OldLight", {-1.5f, 0}, true);
        chore->newLight = Part("NewLight", {-1.5f, 0}, false);
        chore->newGrill = Part("NewGrill", {0, 0}, false);
        chore->oldBumper = Part("OldBumper", {0, -1.5f}, true);
        chore->newBumper = Part("NewBumper", {0, -1.5f}, false);
        // Five framings, numbered 0 to 4 and told apart by x. The chore starts at 0 and steps
        // forward as new parts arrive, ending at 4.
        for (int i = 0; i < 5; ++i) {
            auto* view =
                world.CreateObject("View", &object->transform())->AddComponent<CameraView>();
            view->cameraMobilePosition = view->cameraTabletPosition = {float(i), 0, -10};
            chore->_cameraViews.push_back(view);
        }
        chore->onStageCompleted.AddListener([this] { ++completed; });
        stage->_tasks = {chore};
        stage->LoadStage(nullptr);
        Run(0.7);
    }
    engine::GameObject* Part(const char* name, engine::Vec2 at, bool tappable) {
        engine::GameObject* part = world.CreateObject(name);
        part->transform().SetLocalPosition({at.x, at.y, 0});
        part->AddComponent<engine::SpriteRenderer>();
        part->SetActive(tappable);
        // Only the old parts get a tap target. It must stay the part's first child, because the
        // hint test fetches it with GetChild(0).
        if (tappable) {
            engine::GameObject* tap = world.CreateObject("Tap", &part->transform());
            tap->AddComponent<engine::BoxCollider2D>();
            tap->AddComponent<TapOnCollider>();
        }
        return part;
    }
    engine::Vec3 At(const engine::Ref<engine::GameObject>& part) {
        return part->transform().localPosition();
    }
    // Counts exact name matches sent to one service; each comparison adds 0 or 1.
    int Reported(const std::string& name) {
        int n = 0;
        for (const auto& e : events) n += e.service == "firebase" && e.name == name;
        return n;
    }

    Stage* stage = nullptr;
    BumperRemoval* chore = nullptr;
    int completed = 0;
};

TEST_F(BumperTest, EachNewPartSettlesOnItsOwnSpotAndTheCameraMovesOnAsEachArrives) {
    EXPECT_EQ(chore->currentViewID, 0);
    // The argument names the part, not the turn: 1 is the screen, 3 the light with the grill, 2
    // the bumper, and they are played in the order 1, 3, 2.
    chore->AdjustBumper(1);
    EXPECT_EQ(Reported("L1_CarScreen_click"), 1);
    Run(1.5 + 1.05);
    EXPECT_NEAR(At(chore->newScreen).y, 2, 1e-3);
    EXPECT_FALSE(chore->oldScreen->activeSelf()) << "the old screen is put away once out";
    EXPECT_EQ(chore->currentViewID, 1);

    // The grill is sent in half a second after the light, while the light is still moving:
    // each keeps the spot it was sent to.
    chore->AdjustBumper(3);
    EXPECT_EQ(Reported("L1_CarLights_click"), 1);
    // The 2.55 s allowed for the screen plus the half second by which the grill trails the light:
    // 3.05 s in all.
    Run(1.5 + 1.0 + 0.55);
    EXPECT_NEAR(At(chore->newLight).x, -1.5f, 1e-3);
    EXPECT_NEAR(At(chore->newLight).y, 0, 1e-3);
    EXPECT_NEAR(At(chore->newGrill).x, 0, 1e-3);
    // Up by two from 1, one step as the light arrives and one as the grill does.
    EXPECT_EQ(chore->currentViewID, 3);

    chore->AdjustBumper(3);  // tapped again: nothing more
    // A number outside the three used for parts.
    chore->AdjustBumper(7);
    EXPECT_EQ(Reported("L1_CarLights_click"), 1);

    chore->AdjustBumper(2);
    EXPECT_EQ(Reported("L1_CarBumper_click"), 1);
    // Brackets the end: the chore is still open 2.95 s after the tap and complete by 3.05 s.
    Run(2.95);
    EXPECT_EQ(completed, 0);
    Run(0.1);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(chore->currentViewID, 4);
    EXPECT_NEAR(At(chore->newBumper).y, -1.5f, 1e-3);
}

TEST_F(BumperTest, TheHintTapsTheNextPartWhoseTargetShows) {
    // The target is hidden by hand, since the test runs no camera move that would show or hide it.
    engine::GameObject& lightTap = chore->oldLight->transform().GetChild(0)->gameObject();
    lightTap.SetActive(false);  // shown by the lights' framing
    EXPECT_EQ(chore->Hint().kind, Task::PlayHint::Kind::TapWorld);
    EXPECT_NEAR(chore->Hint().point.y, 2, 1e-3);
    // No time runs after this tap, so the hint moves on to the light at once, without waiting for
    // the new screen to settle. It reports busy until the light's target is shown.
    chore->AdjustBumper(1);
    EXPECT_TRUE(chore->Hint().busy) << "the light's target shows only in its framing";
    lightTap.SetActive(true);
    EXPECT_NEAR(chore->Hint().point.x, -1.5f, 1e-3);
}

}  // namespace
