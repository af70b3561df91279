// The welder: one drag takes it to the first weld point, then it welds every point by itself
// (two seconds a weld, the glow lit only while the head is turned, one haptic pulse a weld),
// leaves, and the brace plate is fitted.
#include "game/chores/WeldingIronBar.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/camera/camera.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/device/device.h"
#include "engine/haptics/haptics.h"
#include "engine/input/input.h"
#include "game/chores/WeldingRotator.h"
#include "game/flow/Stage.h"
#include "tests/game/items/items_fixture.h"

namespace {

using engine::GameObject;
using engine::Vec3;
using Welding = Quillmoth::Tidyvale::ModernHouseLawn::WeldingIronBar;

// Both rest positions are local to the chore object. The test compares against them after the
// slide-in and the plate's swing, so moving a rest pose means changing only the constant.
const Vec3 kWelderRest{3, -3, 0};
const Vec3 kPlateRest{0, 0.5f, 0};

// Call Make first, then Start. Make leaves the chore object inactive with every field filled, and
// Start switches it on and hands it the stage.
class WeldingTest : public items_testing::ItemsTest {
  protected:
    void SetUp() override {
        ItemsTest::SetUp();
        engine::Haptics::SetEnabled(true);
        // The pulse count belongs to the class, not to an instance, so it is zeroed here.
        // Otherwise pulses from an earlier test would add to the three expected below.
        engine::Haptics::ResetPulseCount();
        engine::Screen::SetSize(1080, 1920);
        GameObject* cam = world.CreateObject("Main Camera");
        cam->SetTag("MainCamera");
        cam->transform().SetPosition({0, 0, -10});
        camera = cam->AddComponent<engine::Camera>();
        camera->orthographicSize = 8;
        // The stage's name matters: the test without weld points looks for it in the error log.
        stage = world.CreateObject("L0_S10_HouseFront")->AddComponent<Stage>();
        stage->_mainCamera = camera;
    }

    Welding* Make(int points) {
        GameObject* object = world.CreateObject("Weld rails");
        object->SetActive(false);
        chore = object->AddComponent<Welding>();
        welder = world.CreateObject("Welder", &object->transform());
        welder->transform().SetLocalPosition(kWelderRest);
        GameObject* head = world.CreateObject("Head", &welder->transform());
        rotator = head->AddComponent<WeldingRotator>();
        glow = world.CreateObject("Glow", &head->transform());
        glow->SetActive(false);
        rotator->_targetObject = glow;
        // This listener wires the rotator back to the chore: each finished weld is counted, then
        // FinalAction tells the chore about it. Without that call the chore would get no word from
        // the rotator through this event.
        rotator->OnAnimationComplete.AddListener([this] {
            ++welds;
            chore->FinalAction();
        });
        chore->weldingMachine = welder;
        chore->_childRotator = rotator;
        hand = world.CreateObject("Hint hand", &object->transform());
        hand->SetActive(false);
        chore->handHolding = hand;
        // Points run down the left side two units apart: three of them lie at y 2, 0 and -2. The
        // same object serves as the welder's stop and the hint hand's, so both lists have equal
        // length.
        for (int i = 0; i < points; ++i) {
            GameObject* point = world.CreateObject("Weld point", &object->transform());
            point->transform().SetLocalPosition({-3, 2.0f - 2.0f * i, 0});
            chore->machineMoverPoints.push_back(point);
            chore->handHoldingPoints.push_back(point);
        }
        plate = world.CreateObject("Brace plate", &object->transform());
        plate->transform().SetLocalPosition(kPlateRest);
        plate->SetActive(false);
        chore->crackPart = plate;
        chore->onStageCompleted.AddListener([this] { ++completions; });
        // One sum carries two checks. A lit frame adds 1, and a lit frame without welding adds
        // 1000 more, so a total between 1 and 999 means the glow was seen and was never lit idly.
        // This holds only while fewer than 1000 frames run before the check; at sixty frames a
        // second the 7.9 s of welding gives about 474.
        everyFrame = [this] {
            glowSeen += glow->activeSelf() && !rotator->IsWelding() ? 1000 : 0;
            glowSeen += glow->activeSelf() ? 1 : 0;
        };
        return chore;
    }
    void Start() {
        chore->gameObject().SetActive(true);
        chore->StartTask(stage);
    }
    // Goes through the same camera the stage was given, so a press lands on the intended world
    // point.
    engine::Vec2 ScreenOf(Vec3 world) const { return camera->WorldToScreenPoint(world).xy(); }
    engine::InputSystem& input() { return world.Service<engine::InputSystem>(); }

    engine::Camera* camera = nullptr;
    Stage* stage = nullptr;
    Welding* chore = nullptr;
    WeldingRotator* rotator = nullptr;
    GameObject *welder = nullptr, *glow = nullptr, *hand = nullptr, *plate = nullptr;
    int welds = 0, completions = 0, glowSeen = 0;
};

TEST_F(WeldingTest, OneDragToTheFirstPointAndTheWelderWeldsThemAll) {
    ASSERT_NE(Make(3), nullptr);
    Start();
    EXPECT_NE(welder->transform().localPosition(), kWelderRest) << "it slides in from the left";
    Run(0.6);
    EXPECT_EQ(welder->transform().localPosition(), kWelderRest);
    EXPECT_TRUE(hand->activeSelf());
    EXPECT_EQ(hand->transform().position(), chore->handHoldingPoints[0]->transform().position());

    // Far from the point the welder rides a unit above the finger.
    const Vec3 finger{2, 1, 0};
    // The finger is about 5.1 units from the first point at (-3, 2, 0), so the welder should sit
    // at (2, 2, 0), still under the player's control.
    input().Press(ScreenOf(finger));
    Run(2 * kFrame);
    EXPECT_NEAR((welder->transform().position() - (finger + Vec3{0, 1, 0})).Length(), 0, 0.05f);
    EXPECT_TRUE(chore->isMovable);

    // The bot's drag brings it within reach of the first point.
    input().Release(ScreenOf(finger));
    // A frame passes after the release so that it is handled before the hint is read and a new
    // press begins.
    Run(kFrame);
    const Task::PlayHint drag = chore->Hint();
    ASSERT_TRUE(drag.IsPress());
    ASSERT_FALSE(drag.path.empty());
    input().Press(ScreenOf(drag.point));
    Run(kFrame);
    // Press, move and release each get a frame of their own, so the drag arrives as three separate
    // steps.
    input().Move(ScreenOf(drag.path.back()));
    Run(kFrame);
    input().Release(ScreenOf(drag.path.back()));
    Run(kFrame);
    EXPECT_FALSE(chore->isMovable) << "the welder has taken over";
    EXPECT_FALSE(hand->activeSelf());

    // Three welds of 2 s each, 0.5 s of travel to each point, 0.15 s between.
    Run(3 * (0.5 + 2.0) + 2 * 0.15 + 0.1);
    // The run is 7.5 s of travel and welding, 0.3 s for the two gaps between three welds, and 0.1
    // s to spare: 7.9 s in all.
    EXPECT_EQ(welds, 3);
    EXPECT_EQ(engine::Haptics::pulseCount(), 3) << "one pulse a weld";
    EXPECT_GT(glowSeen, 0);
    EXPECT_LT(glowSeen, 1000) << "the glow shows only while welding";
    EXPECT_FALSE(glow->activeSelf());
    EXPECT_EQ(completions, 0);
    Run(1 + 1.0 + 0.2);  // the welder leaves, then the plate swings in
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(plate->activeSelf());
    EXPECT_NEAR((plate->transform().localPosition() - kPlateRest).Length(), 0, 1e-3f);
    // Repeats the call the rotator's listener makes, now that the chore has completed, and leaves
    // a second for any second completion to show up.
    chore->FinalAction();
    Run(1);
    EXPECT_EQ(completions, 1) << "a late weld changes nothing";
}

// Both point lists are empty here, so no drag is made and no weld can end the chore. It has to
// report the error at the start and still reach completion within three seconds by itself.
TEST_F(WeldingTest, WithNoWeldPointsItIsReportedAndThePlateIsStillFitted) {
    ASSERT_NE(Make(0), nullptr);
    Start();
    EXPECT_TRUE(log.ContainsLevel(engine::LogLevel::Error, "machineMoverPoints has 0 entries"));
    EXPECT_TRUE(log.Contains("L0_S10_HouseFront"));
    Run(3);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(plate->activeSelf());
    EXPECT_EQ(welds, 0);
}

}  // namespace
