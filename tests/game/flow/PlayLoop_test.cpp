// The play loop end to end on real assets: the gameplay scene's level controller starts the
// stored level, stages load by name, run their tasks and hand over to the next stage.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/camera/camera.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/device/device.h"
#include "engine/prefs/prefs_store.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/image.h"
#include "game/analytics/Analytics.h"
#include "game/base/PlayerPrefsManager.h"
#include "game/base/PrefsKeys.h"
#include "game/base/ServiceHooks.h"
#include "game/flow/BasicTask.h"
#include "game/flow/Level.h"
#include "game/flow/LevelController.h"
#include "game/flow/Stage.h"
#include "game/flow/Task.h"
#include "game/hud/UIManager.h"
#include "support/temp_assets.h"

namespace {

using engine::Prefs;

// A stage with the given tasks: each entry names the parent group of one task ("" for none).
std::string StageJson(const std::vector<std::string>& taskGroups, bool progression = false) {
    std::string objects =
        R"({"id": 1, "name": "Stage", "components": [{"type": "Stage", "fields": {)"
        R"("_mainCamera": {"object": 2}, "_overlayCamera": {"object": 3}, "_tasks": [)";
    for (size_t i = 0; i < taskGroups.size(); ++i)
        objects += (i ? ", " : "") + std::string(R"({"object": )") + std::to_string(10 + i) + "}";
    objects += R"(]}}]},
      {"id": 2, "name": "Main Camera", "parent": 1, "tag": "MainCamera", "position": [0, 0, -10],
       "components": [{"type": "Camera", "fields": {"orthographicSize": 4}}]},
      {"id": 3, "name": "Overlay Camera", "parent": 2,
       "components": [{"type": "Camera", "fields": {"orthographicSize": 4, "depth": 1}}]},
      {"id": 4, "name": "GroupA", "parent": 1}, {"id": 5, "name": "GroupB", "parent": 1})";
    for (size_t i = 0; i < taskGroups.size(); ++i) {
        const std::string& group = taskGroups[i];
        std::string fields = R"("completedEventString": "L0_Task)" + std::to_string(i) +
                             R"(_Comp", "isProgression": )" + (progression ? "true" : "false") +
                             R"(, "ProgressionID": )" + std::to_string(7 + i);
        if (!group.empty())
            fields +=
                R"(, "parentObject": {"object": )" + std::string(group == "A" ? "4" : "5") + "}";
        objects += R"(, {"id": )" + std::to_string(10 + i) + R"(, "name": "Task)" +
                   std::to_string(i) + R"(", "parent": 1, "active": false, "components": [)" +
                   R"({"type": "Task", "fields": {)" + fields + "}}]}";
    }
    return R"({"objects": [)" + objects + "]}";
}

class PlayLoopTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Prefs::Use(store_.get());
        engine::Screen::SetSize(1080, 1920);
        ServiceHooks::showBanner = [this] { ++banners_; };
        analyticsClient_ = Analytics::AddClient([this](const Analytics::Event& e) {
            if (e.service == "gameanalytics") gaEvents_.push_back(e.name + ":" + e.payload);
        });
        assets_.Write("scenes/build.json",
                      R"(["scenes/Empty", "scenes/Empty", "scenes/Gameplay"])");
        assets_.Write("scenes/Empty.json", R"({"objects": []})");
        assets_.Write("scenes/Gameplay.json", R"({"objects": [
            {"id": 1, "name": "Levels", "components": [{"type": "LevelController",
              "fields": {"_levels": [{"object": 2}]}}]},
            {"id": 2, "name": "Level0", "parent": 1, "components": [{"type": "Level",
              "fields": {"_stages": ["stages/S0", "stages/S1"]}}]},
            {"id": 3, "name": "HUD", "components": [{"type": "Canvas"}, {"type": "UIManager",
              "fields": {"fadeImage": {"object": 4, "component": "Image"}}}]},
            {"id": 4, "name": "Fade", "parent": 3, "active": false, "components": [
              {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1]}},
              {"type": "Image"}]}]})");
    }
    void TearDown() override {
        Analytics::RemoveClient(analyticsClient_);
        ServiceHooks::showBanner = nullptr;
        Prefs::Use(nullptr);
    }

    void StartGameplay() {
        ASSERT_TRUE(world_.Service<engine::SceneManager>().LoadSceneImmediate(2));
    }
    void Run(double seconds) {
        for (double t = 0; t < seconds; t += 1.0 / 60) world_.Tick(1.0 / 60);
    }
    // Gameplay on a first stage with these task groups and a one-task second stage.
    Stage* PlayFirstStage(const std::vector<std::string>& taskGroups) {
        assets_.Write("stages/S0.json", StageJson(taskGroups));
        assets_.Write("stages/S1.json", StageJson({"B"}));
        StartGameplay();
        Run(0.2);
        return CurrentStage();
    }
    // The HUD's white fade: its alpha while it is up, 0 while it is hidden.
    float FadeAlpha() {
        engine::Image* fade = UIManager::FadeImage();
        return fade && fade->gameObject().activeInHierarchy() ? fade->color.a : 0.0f;
    }
    Level* CurrentLevel() {
        auto controller = world_.FindObjectsOfType<LevelController>();
        return controller.empty() ? nullptr : controller[0]->CurrentLevel();
    }
    Stage* CurrentStage() {
        auto controller = world_.FindObjectsOfType<LevelController>();
        if (controller.empty() || !controller[0]->CurrentLevel()) return nullptr;
        return controller[0]->CurrentLevel()->_currentStage.Get();
    }

    std::unique_ptr<engine::PrefsStore> store_ = engine::PrefsStore::OpenInMemory();
    testing_support::TempAssets assets_;
    engine::World world_;
    int banners_ = 0;
    int analyticsClient_ = 0;
    std::vector<std::string> gaEvents_;
};

TEST_F(PlayLoopTest, AFreshInstallStartsTheFirstStageWithoutAFadeAndAsksForTheBanner) {
    assets_.Write("stages/S0.json", StageJson({"A", "A"}));
    assets_.Write("stages/S1.json", StageJson({"B"}));
    StartGameplay();
    Run(0.2);
    Stage* stage = CurrentStage();
    ASSERT_NE(stage, nullptr);
    EXPECT_EQ(stage->taskId, 0);
    EXPECT_EQ(PlayerPrefsManager::LevelStage(), 0);
    EXPECT_EQ(banners_, 1);
}

TEST_F(PlayLoopTest, TasksRunInOrderSharedGroupsStayAndEachTaskCompletesOnce) {
    assets_.Write("stages/S0.json", StageJson({"A", "A", "B"}, /*progression=*/true));
    assets_.Write("stages/S1.json", StageJson({"A"}));
    StartGameplay();
    Run(0.2);
    Stage* stage = CurrentStage();
    ASSERT_NE(stage, nullptr);
    engine::GameObject* groupA = world_.Find("GroupA");
    ASSERT_NE(groupA, nullptr);

    stage->LoadNextTask();  // Task0 -> Task1, same group
    EXPECT_TRUE(groupA->activeSelf());
    EXPECT_EQ(Prefs::GetInt(PrefsKeys::CurrentTaskId), 7);
    Run(0.02);              // a task hands over in a frame of its own
    stage->LoadNextTask();  // Task1 -> Task2, other group
    EXPECT_FALSE(groupA->activeSelf());
    EXPECT_EQ(Prefs::GetInt(PrefsKeys::CurrentTaskId), 8);
    EXPECT_EQ(gaEvents_, (std::vector<std::string>{"Complete:L0:Task0", "Complete:L0:Task1"}));

    // The last task has no next one to hand over to: the stage completes it as it ends, so
    // the stage's last chore is reported like the others, once.
    Run(0.02);
    stage->LoadNextTask();
    EXPECT_EQ(Prefs::GetInt(PrefsKeys::CurrentTaskId), 9);
    EXPECT_EQ(gaEvents_, (std::vector<std::string>{"Complete:L0:Task0", "Complete:L0:Task1",
                                                   "Complete:L0:Task2"}));
    Run(0.02);
    stage->LoadNextTask();  // a late completion changes nothing
    EXPECT_EQ(gaEvents_.size(), 3u);
    // The stage is finished: the next one is stored now, so a kill during the wait and the
    // fade does not replay it.
    EXPECT_EQ(PlayerPrefsManager::LevelStage(), 1);

    // One second later the stage goes behind the fade; the next one loads.
    const engine::ObjectId finished = stage->Id();
    Run(0.9);
    EXPECT_EQ(CurrentStage(), stage);
    Run(0.5);  // past the wait and the 0.25 s fade-out
    Run(0.2);
    EXPECT_EQ(PlayerPrefsManager::LevelStage(), 1);
    ASSERT_NE(CurrentStage(), nullptr);
    EXPECT_NE(CurrentStage()->Id(), finished);
}

// A last chore that reports its own completion (as the paint jobs do) is not reported again
// when the stage ends.
TEST_F(PlayLoopTest, ALastTaskThatReportedItselfIsNotReportedAgain) {
    assets_.Write("stages/S0.json", StageJson({"A", "B"}));
    assets_.Write("stages/S1.json", StageJson({"A"}));
    StartGameplay();
    Run(0.2);
    Stage* stage = CurrentStage();
    ASSERT_NE(stage, nullptr);
    stage->LoadNextTask();
    Run(0.02);
    Task* last = stage->_tasks[1].Get();
    ASSERT_NE(last, nullptr);
    last->OnTaskComplete(stage->taskId);
    stage->LoadNextTask();
    EXPECT_EQ(gaEvents_, (std::vector<std::string>{"Complete:L0:Task0", "Complete:L0:Task1"}));
}

TEST_F(PlayLoopTest, AStageWithNoTasksEndsAtOnceAndTheNextLoadsASecondLater) {
    assets_.Write("stages/S0.json", StageJson({}));
    assets_.Write("stages/S1.json", StageJson({"A"}));
    StartGameplay();
    Run(0.2);
    // Finished, so stored at once, while the finished stage still shows until the fade.
    EXPECT_EQ(PlayerPrefsManager::LevelStage(), 1);
    ASSERT_NE(CurrentStage(), nullptr);
    EXPECT_EQ(CurrentStage()->taskId, 0);
    const engine::ObjectId finished = CurrentStage()->Id();
    Run(1.5);
    EXPECT_NE(CurrentStage()->Id(), finished);
    EXPECT_EQ(PlayerPrefsManager::LevelStage(), 1);
    ASSERT_NE(CurrentStage(), nullptr);
    EXPECT_EQ(CurrentStage()->taskId, 0);
}

TEST_F(PlayLoopTest, AStoredStagePastTheEndStartsTheLevelOverOnce) {
    assets_.Write("stages/S0.json", StageJson({"A"}));
    assets_.Write("stages/S1.json", StageJson({"A"}));
    PlayerPrefsManager::SetLevelStage(2);
    int loads = 0;
    world_.Service<engine::SceneManager>().AddSceneLoadedListener([&](int) { ++loads; });
    StartGameplay();
    Run(0.5);
    EXPECT_EQ(PlayerPrefsManager::LevelStage(), 0);
    EXPECT_EQ(loads, 2);  // the first start, then one reload
    ASSERT_NE(CurrentStage(), nullptr);
    Run(0.5);
    EXPECT_EQ(loads, 2);
}

TEST_F(PlayLoopTest, AStageThatCannotBeLoadedIsLoggedAndNothingRuns) {
    assets_.Write("stages/S0.json", R"({"objects": [{"id": 1, "name": "NoStageHere"}]})");
    engine::LogCapture log;
    StartGameplay();
    Run(0.3);
    EXPECT_EQ(CurrentStage(), nullptr);
    EXPECT_TRUE(log.Contains("Failed to load stage: stages/S0"));
    EXPECT_EQ(world_.Find("NoStageHere"), nullptr);
}

// A scene-bound interstitial at a stage's end goes through the app services (which put the
// cover up first), after its delay in real time, and never straight to the ad orchestrator.
TEST_F(PlayLoopTest, AStagesInterstitialGoesThroughTheServicesAfterItsDelay) {
    assets_.Write("stages/S0.json", StageJson({"A"}));
    assets_.Write("stages/S1.json", StageJson({"B"}));
    std::vector<std::string> asked;
    ServiceHooks::showInterstitial = [&] { asked.push_back("ads"); };
    ServiceHooks::showInterstitialWithCover = [&] { asked.push_back("services"); };
    StartGameplay();
    Run(0.2);
    Stage* stage = CurrentStage();
    ASSERT_NE(stage, nullptr);
    engine::Time::SetTimeScale(0);  // a paused game still gets its ad
    stage->ShowIntAd(0.5f);
    Run(0.4);
    EXPECT_TRUE(asked.empty());
    Run(0.2);
    EXPECT_EQ(asked, (std::vector<std::string>{"services"}));
    engine::Time::SetTimeScale(1);
    ServiceHooks::showInterstitial = nullptr;
    ServiceHooks::showInterstitialWithCover = nullptr;
}

TEST_F(PlayLoopTest, ADelayedNextTaskDoesNothingOnceItsStageIsGone) {
    assets_.Write("stages/S0.json", StageJson({"A", "A"}));
    assets_.Write("stages/S1.json", StageJson({"A"}));
    StartGameplay();
    Run(0.2);
    Stage* stage = CurrentStage();
    ASSERT_NE(stage, nullptr);
    stage->LoadTaskWithDelay(0.5f);
    world_.Destroy(&stage->gameObject());
    Run(1.0);  // must not crash or touch the destroyed stage
    EXPECT_EQ(PlayerPrefsManager::LevelStage(), 0);
}

// The finished stage stays drawn until the white fade covers the screen, and the fade lifts
// only once the next stage is there: no frame shows the empty scene between them.
TEST_F(PlayLoopTest, TheFinishedStageStaysUntilTheFadeCoversItAndTheNextIsThereBeforeItLifts) {
    Stage* stage = PlayFirstStage({"A"});
    ASSERT_NE(stage, nullptr);
    const engine::ObjectId finished = stage->Id();
    stage->LoadNextTask();  // no task left: the switch comes a second later
    bool sawCovered = false;
    for (int frame = 0; frame < 200; ++frame) {
        world_.Tick(1.0 / 60);
        const bool oldThere = engine::Object::Find(finished) != nullptr;
        Stage* now = CurrentStage();
        const bool newThere = now && now->Id() != finished;
        SCOPED_TRACE("frame " + std::to_string(frame) + " fade " + std::to_string(FadeAlpha()));
        // Some stage is drawn whenever the fade does not cover the screen.
        if (FadeAlpha() < 1.0f) {
            ASSERT_TRUE(oldThere || newThere);
        }
        if (!oldThere) sawCovered = true;
    }
    EXPECT_TRUE(sawCovered);
    EXPECT_EQ(FadeAlpha(), 0.0f);
    EXPECT_EQ(PlayerPrefsManager::LevelStage(), 1);
}

// A stage that asks for a view switch just before the level takes it away: the stage's fade
// callbacks find it gone and do nothing, and play goes on to the next stage.
TEST_F(PlayLoopTest, AStageThatSwitchesItsViewInItsLastMomentsPlaysOn) {
    for (float lead : {0.3f, 0.2f, 0.1f, 0.02f}) {
        SCOPED_TRACE("view switch " + std::to_string(lead) + " s before the stage switch");
        PlayerPrefsManager::SetLevelStage(0);
        Stage* stage = PlayFirstStage({"A"});
        ASSERT_NE(stage, nullptr);
        stage->LoadNextTask();  // the level switches 1 s from now
        Run(1.0 - lead);
        stage->ChangeActivityView(true);
        Run(2.0);
        ASSERT_NE(CurrentStage(), nullptr);
        EXPECT_EQ(PlayerPrefsManager::LevelStage(), 1);
        EXPECT_EQ(FadeAlpha(), 0.0f);  // the screen is not left white
    }
}

// A task that reports completion twice moves the stage on once; so does a task that asks
// twice for a delayed move-on; the last task reporting twice loads one next stage, not two.
TEST_F(PlayLoopTest, ATaskReportedCompleteTwiceIsIgnoredWithALogLine) {
    engine::LogCapture log;
    Stage* stage = PlayFirstStage({"A", "A", "A"});
    ASSERT_NE(stage, nullptr);

    stage->LoadNextTask();
    stage->LoadNextTask();  // the same completion again, in the same frame
    EXPECT_EQ(stage->taskId, 1);
    EXPECT_TRUE(log.Contains("task Task0 reported complete twice; the second is ignored"))
        << log.Joined();

    stage->LoadTaskWithDelay(0.3f);
    stage->LoadTaskWithDelay(0.5f);
    Run(0.7);
    EXPECT_EQ(stage->taskId, 2);
    EXPECT_TRUE(log.Contains("task Task1 asked to move on after the stage had moved past it"))
        << log.Joined();

    int loads = 0;
    world_.Service<engine::SceneManager>().AddSceneLoadedListener([&](int) { ++loads; });
    stage->LoadNextTask();  // the last task is done
    Run(0.1);
    stage->LoadNextTask();  // ...and reports it again
    EXPECT_TRUE(log.Contains("every task is done; a further completion is ignored"));
    Run(2.0);
    EXPECT_EQ(PlayerPrefsManager::LevelStage(), 1);  // one stage on, not two
    EXPECT_EQ(loads, 0);
}

TEST_F(PlayLoopTest, AStageSwitchAskedWhileOneIsLoadingIsIgnoredWithALogLine) {
    engine::LogCapture log;
    ASSERT_NE(PlayFirstStage({"A"}), nullptr);
    Level* level = CurrentLevel();
    ASSERT_NE(level, nullptr);
    level->LoadNextStage(0.1f);
    Run(0.2);
    EXPECT_TRUE(level->isSwitching());
    level->LoadNextStage(0.0f);  // the fade is running
    EXPECT_TRUE(log.Contains("a stage switch was asked while one is under way; ignored"))
        << log.Joined();
    Run(1.5);
    EXPECT_FALSE(level->isSwitching());
    EXPECT_EQ(PlayerPrefsManager::LevelStage(), 1);
    ASSERT_NE(CurrentStage(), nullptr);
}

// A card that asks for its white fade between two tasks and is destroyed while the fade runs:
// nothing reaches back to it, and the fade still lifts.
TEST_F(PlayLoopTest, ACardDestroyedDuringItsOwnFadeLeavesTheFadeToFinish) {
    ASSERT_NE(PlayFirstStage({"A"}), nullptr);
    for (double after : {0.1, 0.3, 0.6}) {
        SCOPED_TRACE(after);
        auto* card = world_.CreateObject("Card")->AddComponent<BasicTask>();
        card->TaskChangeAnimation();
        Run(after);
        world_.Destroy(&card->gameObject());
        Run(1.2);
        EXPECT_EQ(FadeAlpha(), 0.0f);
    }
}

}  // namespace
