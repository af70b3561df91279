/*
 * Drives a task in a small hand-built scene and checks how it moves the camera, reads touches and
 * reports its start and end. The fixture wires a camera, a stage, a task and one framing together
 * and collects the analytics payloads of one service. Tests start the task, step the clock by hand
 * and then read the camera, the touch flags, the payloads or the stored preferences. Time passes
 * only through ticks, so whatever is checked before the next tick must have happened inside the
 * call itself. The last test needs no scene and checks how event names are split.
 */
#include "game/flow/Task.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/camera/camera.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/device/device.h"
#include "engine/input/input.h"
#include "engine/prefs/prefs_store.h"
#include "game/analytics/Analytics.h"
#include "game/base/PlayerPrefsManager.h"
#include "game/base/PrefsKeys.h"
#include "game/flow/CameraView.h"
#include "game/flow/Stage.h"

namespace {

using engine::Vec3;

// Members are destroyed in reverse order, so the world goes before the store that its objects may
// have been using.
class TaskTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Prefs::Use(store_.get());
        engine::Screen::SetSize(1080, 1920);
        client_ = Analytics::AddClient([this](const Analytics::Event& e) {
            // Payloads meant for other services are dropped, so the tests can compare exact lists
            // and counts.
            if (e.service == "appmetrica") sent_.push_back(e.payload);
        });
        auto* cameraObject = world_.CreateObject("Main Camera");
        cameraObject->SetTag("MainCamera");
        cameraObject->transform().SetPosition({0, 0, -10});
        camera_ = cameraObject->AddComponent<engine::Camera>();
        // Smaller than both framings' sizes, so a move to either one shows as a change.
        camera_->orthographicSize = 4;
        auto* stageObject = world_.CreateObject("Stage");
        stage_ = stageObject->AddComponent<Stage>();
        stage_->_mainCamera = camera_;
        auto* taskObject = world_.CreateObject("Task", &stageObject->transform());
        task_ = taskObject->AddComponent<Task>();
        auto* viewObject = world_.CreateObject("View", &stageObject->transform());
        view_ = viewObject->AddComponent<CameraView>();
        // The two framings differ in x, y and size, so picking the wrong one cannot pass
        // unnoticed.
        view_->cameraMobilePosition = {1, 2, -10};
        view_->cameraMobileSize = 6;
        view_->cameraTabletPosition = {3, 4, -10};
        view_->cameraTabletSize = 8;
        world_.Tick(0.01);
    }
    void TearDown() override {
        // The client's callback holds a pointer to this fixture and must be gone before the
        // fixture is.
        Analytics::RemoveClient(client_);
        engine::Prefs::Use(nullptr);
    }
    void Run(double seconds) {
        // Advances in whole frames until at least the given time has passed, so it may overshoot
        // by part of a frame.
        for (double t = 0; t < seconds; t += 1.0 / 60) world_.Tick(1.0 / 60);
    }

    std::unique_ptr<engine::PrefsStore> store_ = engine::PrefsStore::OpenInMemory();
    engine::World world_;
    engine::Camera* camera_ = nullptr;
    Stage* stage_ = nullptr;
    Task* task_ = nullptr;
    CameraView* view_ = nullptr;
    int client_ = 0;
    std::vector<std::string> sent_;
};

TEST_F(TaskTest, TheFirstFramingFollowsTheScreenShape) {
    struct Case {
        int width, height;
        Vec3 position;
        float size;
    };
    // 1.78 is a phone, 1.33 and exactly 1.6 are tablets.
    for (const Case& c : {Case{1080, 1920, {1, 2, -10}, 6}, Case{1536, 2048, {3, 4, -10}, 8},
                          Case{1000, 1600, {3, 4, -10}, 8}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        engine::Screen::SetSize(c.width, c.height);
        // The camera is put back before each case. The second and third cases end at the same
        // framing, so without the reset the third would pass even if nothing moved.
        camera_->orthographicSize = 4;
        camera_->transform().SetPosition({0, 0, -10});
        task_->_cameraViews = {view_};
        task_->StartTask(stage_);
        Run(0.1 + 0.5 + 0.1);
        EXPECT_FLOAT_EQ(camera_->orthographicSize, c.size);
        EXPECT_EQ(camera_->transform().position(), c.position);
    }
}

TEST_F(TaskTest, OnPhonesAToSmallCameraIsWidenedAtOnceButNeverShrunk) {
    task_->_cameraViews = {view_};
    task_->StartTask(stage_);
    EXPECT_FLOAT_EQ(camera_->orthographicSize, 6);  // before any tween ran

    // Now wider than the framing's 6. No tick runs before the check, so it covers only what
    // StartTask does at once, not where a later tween takes the camera.
    camera_->orthographicSize = 9;
    task_->StartTask(stage_);
    EXPECT_FLOAT_EQ(camera_->orthographicSize, 9);
}

TEST_F(TaskTest, RunningOutOfFramingsIsLoggedAndNothingMoves) {
    engine::LogCapture log;
    // The task has no framings here. The message must be absent after 0.05 seconds and present by
    // 0.15, which shows that the framing is looked up after a delay and not inside StartTask.
    task_->StartTask(stage_);
    Run(0.05);
    EXPECT_FALSE(log.Contains("No camera view found"));
    Run(0.1);
    EXPECT_TRUE(log.Contains("No camera view found"));
    EXPECT_EQ(camera_->transform().position(), (Vec3{0, 0, -10}));
}

TEST_F(TaskTest, TouchesThatStartOnTheHudCountOnlyOnceTheySlideOntoTheGame) {
    bool overHud = true;
    auto& input = world_.Service<engine::InputSystem>();
    input.SetOverUiTest([&](engine::Vec2) { return overHud; });
    input.Press({100, 100});
    world_.Tick(0.01);
    EXPECT_FALSE(task_->isTappedDown);
    EXPECT_FALSE(task_->isTapped);
    // Moving about while still over the HUD must not turn the touch into one on the game.
    input.Move({120, 100});
    world_.Tick(0.01);
    EXPECT_FALSE(task_->isTappedDown);

    overHud = false;  // the finger slides off the button onto the game
    input.Move({300, 300});
    world_.Tick(0.01);
    EXPECT_TRUE(task_->isTappedDown);
    EXPECT_TRUE(task_->isTapped);
    // The finger is still down: the pressed flag lasts a single frame, while the held flag stays
    // until release.
    world_.Tick(0.01);
    EXPECT_FALSE(task_->isTappedDown);
    EXPECT_TRUE(task_->isTapped);

    input.Release({300, 300});
    world_.Tick(0.01);
    EXPECT_TRUE(task_->isTappedUp);
    EXPECT_FALSE(task_->isTapped);
}

TEST_F(TaskTest, EventsCarryTheCleanListPrefixDuringAReplayAndEmptyNamesSendNothing) {
    task_->startedEventString = "L1_Mud2_Start";
    task_->StartTask(stage_);
    PlayerPrefsManager::SetIsCleanListActive(true);
    task_->StartTask(stage_);
    // The third start has no event name, so three starts leave only two payloads.
    task_->startedEventString.clear();
    task_->StartTask(stage_);
    EXPECT_EQ(sent_, (std::vector<std::string>{R"({"L1":{"Mud2":"Start"}})",
                                               R"({"CleanList":{"L1":{"Mud2":"Start"}}})"}));
}

// A chore that reports its own end is completed again by the stage when the next task starts:
// its event and its stored progress go out once a run, and again after a new start.
TEST_F(TaskTest, ACompletionIsReportedOnceARun) {
    task_->completedEventString = "L1_Moss_Comp";
    task_->isProgression = true;
    task_->ProgressionID = 3;
    task_->StartTask(stage_);
    task_->OnTaskComplete(1);  // the chore itself
    // Overwrites the stored progress, so that a second completion writing 3 again would be
    // noticed.
    engine::Prefs::SetInt(PrefsKeys::CurrentTaskId, 0);
    task_->OnTaskComplete(2);  // the stage moving on
    EXPECT_EQ(sent_, std::vector<std::string>{R"({"L1":{"Moss":"Comp"}})"});
    EXPECT_EQ(engine::Prefs::GetInt(PrefsKeys::CurrentTaskId), 0);
    // A new start arms the report again: the second payload goes out and the progress returns to
    // 3.
    task_->StartTask(stage_);  // played again
    task_->OnTaskComplete(1);
    EXPECT_EQ(sent_.size(), 2u);
    EXPECT_EQ(engine::Prefs::GetInt(PrefsKeys::CurrentTaskId), 3);
}

TEST(AnalyticsNames, NestedJsonAndProgressionLevels) {
    // Each underscore opens a level and the last part becomes the value. A name without one gives
    // a bare JSON string, and an empty part is kept as an empty key.
    EXPECT_EQ(Analytics::NestedJson("L1_Mud1_Comp"), R"({"L1":{"Mud1":"Comp"}})");
    EXPECT_EQ(Analytics::NestedJson("Launch"), R"("Launch")");
    EXPECT_EQ(Analytics::NestedJson("a__b"), R"({"a":{"":"b"}})");
    // The levels are the parts before the last. A name of one part or of five gives none.
    EXPECT_EQ(Analytics::ProgressionLevels("L1_Mud1_Comp"),
              (std::vector<std::string>{"L1", "Mud1"}));
    EXPECT_EQ(Analytics::ProgressionLevels("Rate_Main_Click"),
              (std::vector<std::string>{"Rate", "Main"}));
    EXPECT_TRUE(Analytics::ProgressionLevels("Single").empty());
    EXPECT_TRUE(Analytics::ProgressionLevels("a_b_c_d_e").empty());
}

}  // namespace
