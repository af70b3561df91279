// A whole rub, as a chore wires it: the task's surfaces take input only while it is playable,
// the tool follows the finger through the engine's input across both cameras, the layer's
// controller decides when it is clean, and a chore's hint tells a bot where to rub.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/assets/resources.h"
#include "engine/camera/camera.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/device/device.h"
#include "engine/input/input.h"
#include "engine/scratch/scratch_surface.h"
#include "game/flow/Task.h"
#include "game/scratch/GameSettings.h"
#include "game/scratch/ScratchController.h"
#include "game/tools/Tool.h"
#include "support/temp_assets.h"

namespace {

using engine::Camera;
using engine::GameObject;
using engine::ScratchSurface;
using engine::Vec2;
using engine::Vec3;

constexpr double kFrame = 1.0 / 60;

// The smallest rub-until-clean chore: the tool follows a counted tap, and the hint points
// at dirt the controller still wants rubbed.
class MiniWash : public Task {
  public:
    Tool* tool = nullptr;
    ScratchController* controller = nullptr;
    int completions = 0;

    void Update() override {
        // The base update runs first, so the flags tested below are read after it has had its turn
        // this frame.
        Task::Update();
        if (!isStarted || isCompleted) return;
        if (engine::Input::GetMouseButtonDown(0)) tool->DisableMove(false);
        if (isTapped) tool->MoveTool();
    }
    // NextRubPoint fills point only when it finds dirt, so the hint is filled in only after it
    // returns true. Before the start and after the layer is clean, the kind keeps its default,
    // which the hint test expects to be Wait.
    PlayHint Hint() const override {
        PlayHint hint;
        Vec3 point;
        if (isStarted && controller->NextRubPoint(point)) {
            hint.kind = PlayHint::Kind::TapWorld;
            hint.point = point;
            hint.what = "rub the mud";
        }
        return hint;
    }
};

// One mud layer of 2 x 2 units (64 pixels at 32 per unit) under two cameras of different zoom. The
// overlay camera has half the orthographic size, so a world unit covers twice as many pixels in
// it, and a tool placed with the wrong camera would miss the finger.
class RubToCleanTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Screen::SetSize(1080, 1920);
        // The settings instance is shared by the whole program, so its value is kept for TearDown
        // to put back. The fixed 0.9 keeps these tests independent of the shipped number.
        savedPercentage_ = GameSettings::Instance().Percentage;
        GameSettings::Instance().Percentage = 0.9f;

        GameObject* mainObject = world_.CreateObject("Main Camera");
        mainObject->SetTag("MainCamera");
        // Off the world's centre on purpose of the check: a conversion that ignored where the
        // camera stands would be wrong by this 0.5.
        mainObject->transform().SetPosition({0.5f, 0, -10});
        main_ = mainObject->AddComponent<Camera>();
        main_->orthographicSize = 5;
        overlay_ =
            world_.CreateObject("Overlay Camera", &mainObject->transform())->AddComponent<Camera>();
        overlay_->orthographicSize = 2.5f;

        GameObject* mud = world_.CreateObject("Mud");
        // Inactive until the surface, the sprite and isPercentage are set, because the controller
        // works out its threshold as it wakes.
        mud->SetActive(false);
        surface_ = mud->AddComponent<ScratchSurface>();
        surface_->SetSurfaceSprite(engine::Sprite::Create(
            std::make_shared<engine::Texture>(64, 64, engine::Color32{110, 70, 40, 255}),
            {0.5f, 0.5f}, 32));
        surface_->SetBrushSize(0.5f);
        controller_ = mud->AddComponent<ScratchController>();
        controller_->surface = surface_;
        controller_->isPercentage = true;
        mud->SetActive(true);

        GameObject* gun = world_.CreateObject("Water gun");
        tool_ = gun->AddComponent<Tool>();

        chore_ = world_.CreateObject("Wash")->AddComponent<MiniWash>();
        chore_->tool = tool_;
        chore_->controller = controller_;
        chore_->scratchSurfaces = {surface_};
        controller_->onScratchComplete.AddListener([this] { ++chore_->completions; });
        Frame();
    }
    void TearDown() override { GameSettings::Instance().Percentage = savedPercentage_; }

    void Frame() { world_.Tick(kFrame); }
    engine::InputSystem& input() { return world_.Service<engine::InputSystem>(); }
    Vec2 FingerOver(Vec3 world) const { return main_->WorldToScreenPoint(world).xy(); }
    // Tells whether the layer accepts the finger, not whether dirt is being removed at the moment.
    bool Scratching() { return surface_->scratchingObject()->activeSelf(); }
    // Press and release get a frame each, so code that polls input once per frame sees the finger
    // down before it sees it lifted.
    void Tap(Vec2 screen) {
        input().Press(screen);
        Frame();
        input().Release(screen);
        Frame();
    }

    float savedPercentage_ = 0;
    // The world owns the objects behind the raw pointers below.
    engine::World world_;
    Camera* main_ = nullptr;
    Camera* overlay_ = nullptr;
    ScratchSurface* surface_ = nullptr;
    ScratchController* controller_ = nullptr;
    Tool* tool_ = nullptr;
    MiniWash* chore_ = nullptr;
};

// StartTask alone must leave the layer shut. EnableInputs opens it and DisableInputs shuts it at
// once, since the checks follow each call with no frame in between.
TEST_F(RubToCleanTest, TheLayerTakesTheFingerOnlyWhileTheChoreIsPlayable) {
    chore_->StartTask(nullptr);
    EXPECT_FALSE(Scratching());
    Tap(FingerOver({0, 0}));
    EXPECT_EQ(surface_->progress(), 0);

    chore_->EnableInputs();
    EXPECT_TRUE(Scratching());
    EXPECT_TRUE(chore_->isStarted);
    Tap(FingerOver({0, 0}));
    const float rubbed = surface_->progress();
    EXPECT_GT(rubbed, 0);
    EXPECT_GT(controller_->GetProgress(), 0);

    chore_->DisableInputs();
    EXPECT_FALSE(Scratching());
    EXPECT_FALSE(chore_->isStarted);
    EXPECT_TRUE(chore_->isTappedUp);
    // Aimed at a different spot inside the layer, which spans -1 to 1. At the first spot the dirt
    // is already rubbed, so an unchanged progress there would prove little.
    Tap(FingerOver({0.6f, 0.6f}));
    EXPECT_EQ(surface_->progress(), rubbed);
}

// Plays as a bot would: ask for a hint, press there, check the tool, release. The limit of 400
// taps ends the loop if the hints never lead to a clean layer.
TEST_F(RubToCleanTest, FollowingTheHintCleansTheLayerWithTheToolUnderTheFingerThroughout) {
    chore_->StartTask(nullptr);
    chore_->EnableInputs();
    int taps = 0;
    for (; taps < 400 && !controller_->isComplete; ++taps) {
        const Task::PlayHint hint = chore_->Hint();
        ASSERT_EQ(hint.kind, Task::PlayHint::Kind::TapWorld);
        const Vec2 finger = FingerOver(hint.point);
        input().Press(finger);
        Frame();
        // The overlay camera draws the tool exactly where the finger is.
        const Vec2 drawnAt = overlay_->WorldToScreenPoint(tool_->transform().position()).xy();
        // The finger's position came from the main camera and the tool's is read back through the
        // overlay camera, so agreement within 0.05 pixels needs a correct conversion between the
        // two.
        ASSERT_NEAR(drawnAt.x, finger.x, 0.05f);
        ASSERT_NEAR(drawnAt.y, finger.y, 0.05f);
        input().Release(finger);
        Frame();
    }
    ASSERT_TRUE(controller_->isComplete)
        << "still " << controller_->GetProgress() << " after " << taps << " taps";
    EXPECT_GE(controller_->GetProgress(), 0.9f);
    EXPECT_LT(taps, 400);
    EXPECT_EQ(chore_->Hint().kind, Task::PlayHint::Kind::Wait);
    // The layer is clean but the report is still waiting. 62 frames are about 1.03 s, just past
    // its one-second delay.
    EXPECT_EQ(chore_->completions, 0);
    for (int i = 0; i < 62; ++i) Frame();
    EXPECT_EQ(chore_->completions, 1);
}

// Wash refers to object 2 before that object is listed, so references have to be resolved once the
// objects exist. The type of the field decides what a reference gives: the ScratchSurface
// component for surface, the game object itself for toolAudio.
TEST(RubToCleanAsset, AStageAssetWiresTheLayerItsControllerAndTheTool) {
    testing_support::TempAssets assets;
    assets.Write("templates/wash.json", R"({"objects": [
        {"id": 1, "name": "Wash", "components": [
            {"type": "Task", "fields": {"scratchSurfaces": [{"object": 2}]}}]},
        {"id": 2, "name": "Mud", "parent": 1, "components": [
            {"type": "ScratchSurface", "fields": {"brushSize": 0.4}},
            {"type": "ScratchController", "fields": {
                "surface": {"object": 2}, "isPercentage": true, "percentageOffset": -0.05,
                "isCheckMobile": true, "percentageOffsetMobile": 0.02,
                "startingPercent": 0.5, "maxPercent": 0.5, "isHaptic": true,
                "toolAudio": {"object": 3}, "otherSurface": null,
                "onScratchComplete": [{"target": {"object": 4}, "method": "SetActive",
                                       "arg": false}]}}]},
        {"id": 3, "name": "Water sound", "parent": 1, "active": false},
        {"id": 4, "name": "Water gun", "parent": 1, "components": [{"type": "Tool"}]}
    ]})");
    engine::World world;
    engine::Screen::SetSize(1080, 1920);
    engine::LogCapture log;
    GameObject* root = engine::Instantiate("templates/wash");
    ASSERT_NE(root, nullptr) << log.Joined();
    auto* task = root->GetComponent<Task>();
    auto* controller = root->GetComponentInChildren<ScratchController>();
    ASSERT_NE(controller, nullptr);
    ASSERT_EQ(task->scratchSurfaces.size(), 1u);
    EXPECT_EQ(task->scratchSurfaces[0].Get(), controller->surface.Get());
    // Both corrections apply: -0.05 + 0.02 = -0.03. The mobile one counts because 1080 x 1920
    // passes as a phone, which is why the screen size is set before the template is instantiated.
    EXPECT_NEAR(controller->percentage, GameSettings::Instance().Percentage - 0.03f, 1e-5);
    EXPECT_EQ(controller->toolAudio->name(), "Water sound");
    EXPECT_EQ(controller->onScratchComplete.calls().size(), 1u);
    EXPECT_FLOAT_EQ(controller->maxPercent, 0.5f);
}

}  // namespace
