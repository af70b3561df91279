// The scissors: the blades cut only in the stroke after each closing and only while the finger
// is held; the overgrowth wears away under the cutting area, pulses once a tenth, and ends the
// chore once at 0.175 of it still seen.
#include <gtest/gtest.h>

#include <memory>

#include "engine/camera/camera.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/device/device.h"
#include "engine/haptics/haptics.h"
#include "engine/input/input.h"
#include "engine/physics/collider2d.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scratch/scratch_surface.h"
#include "game/chores/Scissors.h"
#include "game/flow/Stage.h"
#include "game/tools/Tool.h"

namespace {

using Quillmoth::Tidyvale::ModernHouseLawn::ScissorDragManager;
using Quillmoth::Tidyvale::ModernHouseLawn::ScissorDraManager;
constexpr double kFrame = 1.0 / 50;  // one physics step a frame

// The scene is a real stage with a real input path: finger presses go through the camera to the
// chore, the chore moves the cutting area and sets scissorDrag, and the cutter on the overgrowth
// wears its surface down. The tests read the result as MeanShownAlpha, the average alpha still
// shown. The first test drives that whole path with a finger; the second sets scissorDrag and
// calls the trigger handler by hand, to count exact steps.
class ScissorsTest : public ::testing::Test {
  protected:
    ScissorsTest() {
        engine::Screen::SetSize(1080, 1920);
        engine::GameObject* cam = world_.CreateObject("Main Camera");
        cam->SetTag("MainCamera");
        cam->transform().SetPosition({0, 0, -10});
        camera_ = cam->AddComponent<engine::Camera>();
        camera_->orthographicSize = 5;
        engine::GameObject* stageObject = world_.CreateObject("Stage");
        stage_ = stageObject->AddComponent<Stage>();
        stage_->_mainCamera = camera_;

        // A 4 x 2 unit patch of overgrowth at the middle.
        engine::GameObject* growth = world_.CreateObject("Overgrowth");
        // The texture is 40 x 20 pixels at 10 pixels a unit, so it covers 4 x 2 units. The
        // collider below must keep the same size, or contact and visible growth would no longer
        // agree.
        surface_ = growth->AddComponent<engine::ScratchSurface>();
        surface_->SetSurfaceSprite(engine::Sprite::Create(
            std::make_shared<engine::Texture>(40, 20, engine::Color32{50, 140, 50, 255}),
            {0.5f, 0.5f}, 10));
        // With its own input off, the surface is not rubbed by the finger, so a fall in its alpha
        // comes from the cutter.
        surface_->SetInputEnabled(false);
        growth->AddComponent<engine::BoxCollider2D>()->size = {4, 2};
        growth->GetComponent<engine::BoxCollider2D>()->isTrigger = true;
        cutter_ = growth->AddComponent<ScissorDraManager>();

        engine::GameObject* choreObject = world_.CreateObject("Trim");
        // The chore stays inactive while its fields are filled, and the stage brings it in later.
        choreObject->SetActive(false);
        chore_ = choreObject->AddComponent<ScissorDragManager>();
        // Half a second a stroke. The waits in the first test are built on this value and must
        // change with it.
        chore_->duration = 0.5f;
        chore_->offset = {0, 0};
        engine::GameObject* scissors = world_.CreateObject("Scissors", &choreObject->transform());
        scissors->SetActive(false);
        chore_->scissorTool = scissors->AddComponent<Tool>();
        chore_->tool1 = world_.CreateObject("BladeA", &scissors->transform());
        chore_->tool2 = world_.CreateObject("BladeB", &scissors->transform());
        engine::GameObject* area = world_.CreateObject("CutArea");
        area->transform().SetPosition({20, 20, 0});  // away until the finger brings it
        // The area is 10 pixels at 10 a unit, a 1 x 1 square. The second test scales it by 4 and 2
        // to match the overgrowth.
        area->AddComponent<engine::SpriteRenderer>()->sprite = engine::Sprite::Create(
            std::make_shared<engine::Texture>(10, 10, engine::Color32{255, 255, 255, 60}),
            {0.5f, 0.5f}, 10);
        area->AddComponent<engine::BoxCollider2D>()->isTrigger = true;
        chore_->toolIntersect = area;
        cutter_->ironRenderer = area->GetComponent<engine::SpriteRenderer>();
        cutter_->scissorDraManager = chore_;

        engine::GameObject* next = world_.CreateObject("Next");
        next->SetActive(false);
        // The plain second task gives the stage something to move on to when the chore ends.
        stage_->_tasks = {chore_, next->AddComponent<Task>()};
        Run(kFrame);
        stage_->LoadStage(nullptr);
        Run(0.6);  // the scissors are in
    }
    void Run(double seconds) {
        // The small tolerance stops rounding in the sum from adding a tick. A time that is no
        // multiple of the frame rounds up: 0.45 gives 23 ticks, 0.46 seconds.
        for (double t = 0; t < seconds - 1e-9; t += kFrame) world_.Tick(kFrame);
    }
    engine::InputSystem& input() { return world_.Service<engine::InputSystem>(); }
    engine::Vec2 Screen(engine::Vec3 p) const { return camera_->WorldToScreenPoint(p).xy(); }

    // The world owns the objects; the pointers below are borrowed and must not outlive what they
    // point to.
    engine::World world_;
    engine::Camera* camera_ = nullptr;
    Stage* stage_ = nullptr;
    engine::ScratchSurface* surface_ = nullptr;
    ScissorDraManager* cutter_ = nullptr;
    ScissorDragManager* chore_ = nullptr;
};

// Strokes last 0.5 seconds from the press, so scissorDrag should be off until 0.5, on until 1.0,
// off until 1.5 and on again until 2.0. The checks fall at about 0.1, 0.56, 0.86, 1.12, 1.42 and
// 1.72, clear of the changes.
TEST_F(ScissorsTest, TheBladesCutOnlyInTheStrokeAfterEachClosingAndOnlyWhileHeld) {
    ASSERT_TRUE(chore_->isStarted);
    input().Press(Screen({0, 0, 0}));
    Run(0.1);
    EXPECT_FALSE(chore_->scissorDrag) << "cuts before the blades have closed";
    EXPECT_TRUE(chore_->bladesRunning());
    const float seen = surface_->MeanShownAlpha();
    Run(0.45);  // the first stroke has ended: the blades closed
    EXPECT_TRUE(chore_->scissorDrag);
    Run(0.3);
    EXPECT_LT(surface_->MeanShownAlpha(), seen) << "the cutting stroke cut nothing";
    Run(0.25);  // the second stroke has ended
    EXPECT_FALSE(chore_->scissorDrag);
    const float afterCut = surface_->MeanShownAlpha();
    Run(0.3);
    EXPECT_FLOAT_EQ(surface_->MeanShownAlpha(), afterCut) << "cut while the blades opened";
    Run(0.3);
    EXPECT_TRUE(chore_->scissorDrag);
    // The finger lifts about 1.72 seconds in, with the cutting stroke due to last until 2.0. The
    // flag seen off 0.1 later is therefore due to the release and not to the stroke's end.
    input().Release(Screen({0, 0, 0}));
    Run(0.1);
    EXPECT_FALSE(chore_->scissorDrag) << "still cutting with the finger up";
    EXPECT_FALSE(chore_->bladesRunning());
    const float lifted = surface_->MeanShownAlpha();
    // A second spans two strokes, so blades still running would reach a cutting one.
    Run(1);
    EXPECT_FLOAT_EQ(surface_->MeanShownAlpha(), lifted);
}

TEST_F(ScissorsTest, TheOvergrowthPulsesOnceATenthAndEndsTheChoreOnceAtItsLimit) {
    int ended = 0;
    chore_->onStageCompleted.AddListener([&] { ++ended; });
    engine::Haptics::SetEnabled(true);
    // The count is static and may hold pulses from earlier tests.
    engine::Haptics::ResetPulseCount();
    chore_->scissorDrag = true;  // held open on the cut, as the blades would
    cutter_->fadeSpeed = 10;     // a fifth of full alpha a physics step
    auto* area = chore_->toolIntersect.Get();
    // The cutting area, as large as the overgrowth, over all of it.
    area->transform().SetPosition({0, 0, 0});
    area->transform().SetLocalScale({4, 2, 1});
    cutter_->OnTriggerStay2D(*area->GetComponent<engine::Collider2D>());
    // 1 -> 0.8 goes under 0.9 and reaches 0.8: one pulse, not two.
    EXPECT_EQ(engine::Haptics::pulseCount(), 1);
    EXPECT_NEAR(cutter_->previousTransparency, surface_->MeanShownAlpha(), 1e-6f);
    // Four steps in total leave 0.2, still above 0.175, and the fifth leaves nothing, so the chore
    // should end on the fourth pass here. The bound of ten stops the loop if it never ends.
    for (int i = 0; i < 10 && ended == 0; ++i) {
        // Set again before each contact, so the loop does not depend on the flag outlasting the
        // previous call.
        chore_->scissorDrag = true;
        cutter_->OnTriggerStay2D(*area->GetComponent<engine::Collider2D>());
    }
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(chore_->isCompleted);
    EXPECT_LE(surface_->MeanShownAlpha(), ScissorDraManager::kDoneAt);
    EXPECT_FLOAT_EQ(cutter_->CutShare(), 1);
    // One more contact with the cut open, after the limit, must not report the end again.
    chore_->scissorDrag = true;
    cutter_->OnTriggerStay2D(*area->GetComponent<engine::Collider2D>());
    EXPECT_EQ(ended, 1) << "ended twice";
    // The overgrowth has to outlast the call that ends the chore, since its surface and cutter are
    // read above; it is gone within 0.6 seconds. Neither pointer may be used after this.
    Run(0.6);
    EXPECT_EQ(world_.Find("Overgrowth"), nullptr) << "the cut overgrowth stays";
}

}  // namespace
