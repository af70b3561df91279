// The brushing, buffing and spraying chores: what each does beyond the rub chores (how the
// brushes and the soap bottle end, the finger read by the tub brush and the bus buffer, the
// pressed brush head and the pumping trigger, the sofa cushion) and the sewing machine.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include <nlohmann/json.hpp>
#include "chore_fixture.h"

#include "engine/animation/animator.h"
#include "engine/core/transform.h"
#include "engine/particles/particle_system.h"
#include "game/ads/AdsManager.h"
#include "game/chores/ScrubChores.h"
#include "game/chores/SewMachine.h"
#include "game/items/ItemRemovalUtility.h"

namespace {

using chores_test::ChoreFixture;
using chores_test::kFrame;

// The fixture takes a chore's full type name as text. BrushCleaning exists under all three
// prefixes, so the prefix decides which one is built.
const std::string kLawn = "Quillmoth::Tidyvale::ModernHouseLawn::";
const std::string kBath = "Quillmoth::Tidyvale::ModernHouseBath::";
const std::string kRoom = "Quillmoth::Tidyvale::LivingRoom::";

// Gives null when the fixture made no chore or one of another kind, so the tests assert on it
// before they use it.
ScrubChore* Scrub(ChoreFixture& f) {
    return dynamic_cast<ScrubChore*>(f.chore);
}

// Rubs the whole layer clean along a few rows.
void RubClean(ChoreFixture& f) {
    // The fixture names the controller's surface after it woke: it listens from now on.
    f.controller->SetEnabled(false);
    f.controller->SetEnabled(true);
    f.input().Press(f.Screen({-2, 2, 0}));
    f.Frame();
    // Seventeen rows from 2 down to -2; a step of 0.25 is exact in binary, so the last row is not
    // lost to rounding. A frame follows each move, so both ends of a row are seen as separate
    // finger positions, and the finger stays down between rows.
    for (float y = 2; y >= -2; y -= 0.25f) {
        f.input().Move(f.Screen({-2, y, 0}));
        f.Frame();
        f.input().Move(f.Screen({2, y, 0}));
        f.Frame();
    }
    f.input().Release(f.Screen({2, -2, 0}));
    f.Frame();
}

struct ExitCase {
    std::string type;
    float seconds;  // how long the way out takes
};

class ToolExit : public ::testing::TestWithParam<ExitCase> {};

// The tool stands near the middle of the view when the layer comes clean; multiplying its x
// would leave it there. It leaves the view whole, and the chore's object goes after it.
TEST_P(ToolExit, CompleteSendsTheToolOutOfViewOnceAndThenPutsTheChoreAway) {
    const ExitCase& c = GetParam();
    ChoreFixture f(c.type);
    ASSERT_NE(Scrub(f), nullptr);
    // Rubbing the layer clean must not finish the chore by itself, because the test calls Complete
    // and counts what that does.
    f.controller->isAutoComplete = false;
    Scrub(f)->liquidLayer = f.controller;  // the soap bottle waits for it
    f.Start();
    f.Run(1.0);
    ASSERT_TRUE(f.chore->isStarted);
    f.tool->transform().SetPosition({0.05f, 0, 0});
    int ended = 0;
    f.chore->onStageCompleted.AddListener([&] { ++ended; });
    RubClean(f);
    ASSERT_TRUE(f.controller->IsCompleted());
    // The second call comes while the tool is already leaving. It must neither report the end
    // again nor restart the way out.
    Scrub(f)->Complete();
    Scrub(f)->Complete();
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(f.tool->CheckDisableMove()) << "the finger still holds a leaving tool";
    // The chore's object must still be active 0.1 seconds before the exit is due, and be inactive
    // two frames after it. Hiding it early would cut the tool's way out short.
    f.Run(c.seconds - 0.1);
    EXPECT_TRUE(f.chore->gameObject().activeSelf());
    f.Run(0.1 + 2 * kFrame);
    // The tool's centre must be 2 units past the view's edge, so that its body is out as well.
    // Either side will do, hence the absolute value.
    const float edge = f.main->halfWidth();
    EXPECT_GT(std::abs(f.tool->transform().position().x), edge + 2) << "still in view";
    EXPECT_FALSE(f.chore->gameObject().activeSelf());
}

INSTANTIATE_TEST_SUITE_P(Members, ToolExit,
                         ::testing::Values(ExitCase{kRoom + "BrushCleaning", 1},
                                           ExitCase{kBath + "BrushCleaning", 1},
                                           ExitCase{kLawn + "BrushCleaning", 1},
                                           ExitCase{kLawn + "SeatsSoap", 0.5f}));

// With isRight set the bottle comes in from x -10, on the left, and without it from x 10. Complete
// is a request that the chore refuses while liquidLayer is not finished, so calling it too early
// must change nothing.
TEST(SeatsSoap, EntersFromTheSideIsRightNamesAndCompletesOnlyOnceTheSoapLayerIsDone) {
    for (bool isRight : {false, true}) {
        SCOPED_TRACE(isRight);
        ChoreFixture f(kLawn + "SeatsSoap");
        auto* soap = dynamic_cast<Quillmoth::Tidyvale::ModernHouseLawn::SeatsSoap*>(f.chore);
        ASSERT_NE(soap, nullptr);
        soap->isRight = isRight;
        soap->liquidLayer = f.controller;
        f.Start();
        f.Frame();
        // One frame of the slide has already passed, and the wide tolerance leaves room for it.
        EXPECT_NEAR(f.tool->transform().position().x, isRight ? -10 : 10, 0.5f);
        f.Run(0.6);
        ASSERT_TRUE(soap->isStarted);

        soap->Complete();
        EXPECT_FALSE(soap->isCompleted) << "the seats are not soaped yet";
        EXPECT_TRUE(f.controller->gameObject().activeSelf());
        // Once the layer is rubbed clean, the same call is accepted and the layer's object is put
        // away with it.
        RubClean(f);
        soap->Complete();
        EXPECT_TRUE(soap->isCompleted);
        EXPECT_FALSE(f.controller->gameObject().activeSelf());
    }
}

// A touch that begins on the HUD scrubs nothing until it ends; the next one on the game
// clears the spin hold and scrubs, and the tool sits at the finger in the scene's world.
TEST(OwnPointer, AHudTouchSwitchesTheLayersOffAndTheFirstGameTouchReleasesTheSpin) {
    for (const std::string& type : {kBath + "BrushCleaning", kLawn + "BusSideBuff"}) {
        SCOPED_TRACE(type);
        ChoreFixture f(type);
        ASSERT_NE(Scrub(f), nullptr);
        f.Start();
        f.Run(1.0);
        ASSERT_TRUE(f.chore->isStarted);
        // This flag is static, so chores share it. It is set once the chore has started and stays
        // set until a touch lands on the game.
        EXPECT_TRUE(Task::isTouchedBuff);
        const engine::Vec2 hud = f.Screen({0, 4.5f, 0});
        // Points from one pixel below the HUD point upwards count as HUD, which allows for
        // rounding. The point is captured by value, because the input system keeps the function
        // after this line.
        f.input().SetOverUiTest([hud](engine::Vec2 p) { return p.y >= hud.y - 1; });

        f.input().Press(hud);
        f.Frame();
        // The layer stops taking input for as long as this touch lasts, so sliding down from the
        // HUD cannot scrub. It takes input again in the frame that sees the release.
        EXPECT_FALSE(f.surface->inputEnabled());
        EXPECT_TRUE(Task::isTouchedBuff);
        EXPECT_FALSE(f.spray->activeSelf());
        f.input().Release(hud);
        f.Frame();
        EXPECT_TRUE(f.surface->inputEnabled());

        // Away from the middle and below the HUD, so a tool that stayed at rest could not pass the
        // position checks.
        const engine::Vec3 at{1.5f, -1, 0};
        f.input().Press(f.Screen(at));
        f.Frame();
        EXPECT_FALSE(Task::isTouchedBuff);
        EXPECT_TRUE(f.spray->activeSelf());
        EXPECT_NEAR(f.tool->transform().position().x, at.x, 0.01f);
        EXPECT_NEAR(f.tool->transform().position().y, at.y, 0.01f);
        f.input().Release(f.Screen(at));
        f.Frame();
        EXPECT_FALSE(f.spray->activeSelf());
        f.input().SetOverUiTest({});
    }
}

// The same pressPart field serves two motions. The brush head squashes to 0.85 of its height and
// springs back on release, while the trigger swings up and down for as long as the finger is down.
TEST(PressedPart, TheBrushHeadSquashesWhilePressedAndTheTriggerPumpsAFreshLoopEachPress) {
    {
        ChoreFixture f(kRoom + "BrushCleaning");
        ASSERT_NE(Scrub(f), nullptr);
        engine::GameObject* bone = f.world.CreateObject("Bone", &f.tool->transform());
        // Set before Start, so the chore has the part when it begins.
        Scrub(f)->pressPart = bone;
        f.Start();
        f.Run(1.0);
        f.input().Press(f.Screen({0, 0, 0}));
        f.Run(0.4);
        EXPECT_NEAR(bone->transform().localScale().y, 0.85f, 1e-3f);
        f.input().Release(f.Screen({0, 0, 0}));
        f.Run(0.6);
        EXPECT_NEAR(bone->transform().localScale().y, 1, 1e-3f);
    }
    ChoreFixture f(kLawn + "SeatsSoap");
    ASSERT_NE(Scrub(f), nullptr);
    engine::GameObject* trigger = f.world.CreateObject("Trigger", &f.tool->transform());
    Scrub(f)->pressPart = trigger;
    f.Start();
    f.Run(1.0);
    auto angle = [&] { return trigger->transform().localEulerAngles().z; };
    f.input().Press(f.Screen({0, 0, 0}));
    // A swing up to 30 degrees in 0.25 seconds and back in the same time passes 15 at 0.125 on the
    // way up, and again at 0.375 on the way down.
    f.Run(0.125);
    EXPECT_NEAR(angle(), 15, 1.5f);
    f.Run(0.25);  // over the top and back towards the rest
    EXPECT_NEAR(angle(), 15, 1.5f);
    f.input().Release(f.Screen({0, 0, 0}));
    // One frame lets the release be seen before the angle is read; after that it must hold still.
    f.Frame();
    const float paused = angle();
    f.Run(0.3);
    EXPECT_NEAR(angle(), paused, 1e-3f) << "the trigger pumps with no finger";
    f.input().Press(f.Screen({0, 0, 0}));
    // A loop begun afresh is near its top of 30 after 0.25 seconds. One resumed from the pause, at
    // about 0.375, would by now be near 15 on its next swing and fail this check.
    f.Run(0.25);
    EXPECT_GT(angle(), 25) << "a new press pumps again";
}

// A clean layer is only half of this chore: the outline then asks for a tap, and the end is
// reported after the cushion has gone. The test calls CompleteTask and RemoveSofa itself, in the
// order play would reach them.
TEST(LightSofaLayer, CleanShowsTheOutlineAndItsTapCarriesTheCushionAwayOnce) {
    ChoreFixture f(kRoom + "LightSofaLayer");
    auto* sofa = dynamic_cast<Quillmoth::Tidyvale::LivingRoom::LightSofaLayer*>(f.chore);
    ASSERT_NE(sofa, nullptr);
    engine::GameObject* cushion = f.world.CreateObject("Cushion");
    engine::GameObject* outline = f.world.CreateObject("Outline");
    outline->transform().SetPosition({0.5f, -1, 0});
    outline->SetActive(false);
    sofa->sofaCushion = cushion;
    sofa->sofaOutline = outline;
    int ended = 0;
    sofa->onStageCompleted.AddListener([&] { ++ended; });
    f.Start();
    f.Run(1.0);

    sofa->CompleteTask(0);
    EXPECT_TRUE(sofa->isCompleted);
    EXPECT_EQ(ended, 0) << "the cushion has still to go";
    EXPECT_FALSE(f.tool->gameObject().activeSelf());
    // The outline is due between 0.2 and 0.3 seconds after the layer comes clean.
    f.Run(0.2);
    EXPECT_FALSE(outline->activeSelf());
    f.Run(0.1);
    ASSERT_TRUE(outline->activeSelf());
    // The hint has to lead to the outline's place in the world, here x 0.5, as that is where the
    // tap is wanted.
    const Task::PlayHint hint = sofa->Hint();
    EXPECT_EQ(hint.kind, Task::PlayHint::Kind::TapWorld);
    EXPECT_NEAR(hint.point.x, 0.5f, 1e-4f);

    sofa->RemoveSofa();
    sofa->RemoveSofa();
    EXPECT_FALSE(outline->activeSelf());
    // The end is due about 1.5 seconds after the cushion's removal, between the checks at 1.4 and
    // 1.6.
    f.Run(ItemRemovalUtility::kRemoveSeconds + 1.4);
    EXPECT_EQ(ended, 0);
    f.Run(0.2);
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(f.sparkles->activeSelf());
    EXPECT_FALSE(cushion->activeSelf());
    // Long enough for a second removal, started by the repeated call, to report its own end.
    f.Run(2);
    EXPECT_EQ(ended, 1);
}

// This chore is built by hand in a bare world, without the shared fixture. Time decides the order:
// the outline appears, the tap starts the machine, the clip's length decides when the foam comes,
// and the foam's arrival ends the chore.
TEST(SewMachine, TheTappedMachineSewsForItsClipThenTheFoamFliesInAndTheChoreEndsOnce) {
    using Quillmoth::Tidyvale::LivingRoom::SewMachine;
    engine::World world;
    engine::GameObject* object = world.CreateObject("Sew");
    // Kept inactive until its fields and the listener are set; it is switched on just before
    // StartTask.
    object->SetActive(false);
    auto* sew = object->AddComponent<SewMachine>();
    engine::GameObject* machineObject = world.CreateObject("Machine", &object->transform());
    machineObject->SetActive(false);
    auto* machine = machineObject->AddComponent<engine::Animator>();
    std::string error;
    machine->controller = engine::AnimatorController::FromJson(
        "sew", nlohmann::json::parse(R"({"states": [{"name": "Sew", "clip": {"length": 2}}]})"),
        error);
    ASSERT_NE(machine->controller, nullptr) << error;
    engine::GameObject* outline = world.CreateObject("Outline", &object->transform());
    outline->SetActive(false);
    engine::GameObject* foam = world.CreateObject("Foam", &object->transform());
    // The foam starts away from its parent's origin, so ending at zero proves that it was moved
    // there.
    foam->transform().SetLocalPosition({3, 3, 0});
    engine::GameObject* cloth = world.CreateObject("Cloth", &object->transform());
    cloth->SetActive(false);
    sew->sewMachine = machine;
    sew->sewMachineOutline = outline;
    sew->sofaFoam = foam;
    sew->cleanCloth = cloth;
    int ended = 0;
    sew->onStageCompleted.AddListener([&] { ++ended; });
    object->SetActive(true);
    auto run = [&](double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += kFrame) world.Tick(kFrame);
    };

    sew->StartTask(nullptr);
    // The foam was created active, so it is StartTask that hides it until the sewing is done.
    EXPECT_FALSE(foam->activeSelf());
    // The outline is due about half a second after the start, between 0.45 and 0.55.
    run(0.45);
    EXPECT_FALSE(outline->activeSelf());
    run(0.1);
    ASSERT_TRUE(outline->activeSelf());
    EXPECT_EQ(sew->Hint().kind, Task::PlayHint::Kind::TapWorld);

    sew->MachinePlay();
    sew->MachinePlay();
    EXPECT_FALSE(outline->activeSelf());
    EXPECT_TRUE(machineObject->activeSelf());
    EXPECT_TRUE(cloth->activeSelf());
    // The clip lasts 2 seconds and the pause 0.5, so the machine goes at 2.5, between the checks
    // at 2.4 and 2.6. A longer clip in the controller above would move both.
    run(2.4);  // the clip and half a second after it
    EXPECT_TRUE(machineObject->activeSelf());
    run(0.2);
    EXPECT_FALSE(machineObject->activeSelf());
    EXPECT_TRUE(foam->activeSelf());
    // Still 0.05 seconds short of a full placing time since the foam was seen, so the chore must
    // not have ended yet.
    run(ItemRemovalUtility::kPlaceSeconds - 0.05);
    EXPECT_EQ(ended, 0);
    run(0.2);
    EXPECT_EQ(ended, 1);
    EXPECT_NEAR(foam->transform().localPosition().x, 0, 1e-3f);
    EXPECT_NEAR(foam->transform().localPosition().y, 0, 1e-3f);
    run(3);
    EXPECT_EQ(ended, 1);
}

}  // namespace

namespace {

// On a device the ads count as low-end the buffer's shine starts cold; elsewhere as authored.
TEST(LowEndDevice, TheChoresEffectLosesItsPrewarmOnlyOnALowEndDevice) {
    for (bool lowEnd : {false, true}) {
        SCOPED_TRACE(lowEnd);
        ChoreFixture f(kBath + "BathSideBuff");
        ASSERT_NE(Scrub(f), nullptr);
        auto* effect = f.spray->AddComponent<engine::ParticleSystem>();
        effect->main.prewarm = true;
        engine::GameObject* adsObject = f.world.CreateObject("Ads");
        adsObject->SetActive(false);  // its services are not wanted here
        auto* ads = adsObject->AddComponent<AdsManager>();
        ads->isLowEndDevice = lowEnd;
        // The ads object is inactive, so the test fills the static instance itself. This has to
        // come before Start, for the chore to find it when it begins.
        AdsManager::instance = ads;
        f.Start();
        f.Frame();
        // The ads object belongs to this pass's world. Clearing the static here, before the check,
        // keeps the next pass or test from reaching an object that has gone.
        AdsManager::instance = nullptr;
        // Prewarm was set to true above, so it must stay true when lowEnd is false and be false
        // when lowEnd is true.
        EXPECT_EQ(effect->main.prewarm, !lowEnd);
    }
}

}  // namespace
