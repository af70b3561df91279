#include "app/autoplay.h"

#include <cstdio>

#include "app/autoplay_buttons.h"
#include "engine/camera/camera.h"
#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/device/device.h"
#include "engine/input/input.h"
#include "engine/scene/scene_manager.h"
#include "game/ads/TestAdOverlay.h"
#include "game/flow/Level.h"
#include "game/flow/LevelController.h"
#include "game/flow/Stage.h"
#include "game/flow/Task.h"
#include "game/services/TestReviewDialog.h"
#include "sdk/review/review_sandbox.h"

namespace app {

namespace {

// Seconds between two moves of the bot: about a player's pace, and longer than a tap.
constexpr double kActionInterval = 0.6;
// A rub follows the last one quickly, as a finger keeps sweeping.
constexpr double kRubInterval = 0.05;
// Frames of one rubbing stroke between press and release.
constexpr int kDragFrames = 6;

Stage* LiveStage(engine::World& world) {
    for (LevelController* controller : world.FindObjectsOfType<LevelController>())
        if (Level* level = controller->CurrentLevel()) return level->_currentStage.Get();
    return nullptr;
}

std::string Seconds(double t) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f s", t);
    return text;
}

}  // namespace

Autoplay::Autoplay(engine::World& world, Limits limits) : world_(world), limits_(limits) {}

void Autoplay::Step() {
    if (stopped_) return;
    // Real (unscaled) time: a paused game (time scale 0, as the privacy popup does) must not
    // freeze the bot or its stall watch.
    const double now = world_.clock().unscaledTime;
    Observe(now);
    if (stopped_) return;

    if (ContinueDrag()) return;
    if (releaseInFrames_ >= 0 && releaseInFrames_-- == 0) {
        world_.Service<engine::InputSystem>().Release(pressedAt_);
        releaseInFrames_ = -1;
        return;
    }
    if (releaseInFrames_ >= 0 || now < nextActionTime_) return;
    if (Act()) nextActionTime_ = now + (dragFrame_ >= 0 ? kRubInterval : kActionInterval);
}

bool Autoplay::ContinueDrag() {
    if (dragFrame_ < 0) return false;
    auto& input = world_.Service<engine::InputSystem>();
    if (++dragFrame_ <= kDragFrames) {
        const float t = static_cast<float>(dragFrame_) / kDragFrames;
        input.Move(dragFrom_ + (dragTo_ - dragFrom_) * t);
        return true;
    }
    input.Release(dragTo_);
    dragFrame_ = -1;
    return true;
}

void Autoplay::Observe(double now) {
    // Scene switches and test ads are logged with the time they came, so a run's log shows
    // when the menu and any app-open ad appeared.
    const int scene = world_.Service<engine::SceneManager>().activeSceneIndex();
    if (scene != sceneIndex_) {
        sceneIndex_ = scene;
        engine::Log::Info("Autoplay: scene " + std::to_string(scene) + " at " + Seconds(now));
    }
    const std::string ad = TestAdOnScreen();
    if (ad != adOnScreen_) {
        adOnScreen_ = ad;
        if (!ad.empty()) engine::Log::Info("Autoplay: " + ad + " test ad at " + Seconds(now));
    }

    Stage* stage = LiveStage(world_);
    if (stage && stage->Id() != stageId_) {
        stageId_ = stage->Id();
        stageCounted_ = false;
        // Stop once the stage after the last one asked for is under way, so the stored
        // stage index has moved on as a player's would.
        if (stopPending_) {
            stopped_ = true;
            engine::Application::Quit(0);
            return;
        }
    }
    if (stage && !stageCounted_ && stage->taskId >= static_cast<int>(stage->_tasks.size())) {
        stageCounted_ = true;
        ++finishedStages_;
        engine::Log::Info("Autoplay: finished stage " + stage->gameObject().name() + " (" +
                          std::to_string(finishedStages_) + ")");
        if (limits_.stopAfterStages >= 0 && finishedStages_ >= limits_.stopAfterStages)
            stopPending_ = true;
    }
    if (limits_.stopAtLevel >= 0) {
        for (LevelController* controller : world_.FindObjectsOfType<LevelController>())
            if (controller->levelIndex == limits_.stopAtLevel && LiveStage(world_)) {
                engine::Log::Info("Autoplay: reached level " + std::to_string(limits_.stopAtLevel));
                stopped_ = true;
                engine::Application::Quit(0);
                return;
            }
    }

    // What counts as moving on: another stage, another task, or a task's own progress.
    std::string progress =
        std::to_string(world_.Service<engine::SceneManager>().activeSceneIndex());
    if (stage) {
        progress += "/" + std::to_string(stage->Id().index) + "/" + std::to_string(stage->taskId);
        if (Task* task = stage->CurrentTask()) progress += "/" + task->Hint().progress;
    }
    if (progress != progress_) {
        progress_ = progress;
        lastProgressTime_ = now;
    } else if (now - lastProgressTime_ > limits_.stallSeconds) {
        engine::Log::Error("Autoplay stalled for " + std::to_string(int(limits_.stallSeconds)) +
                           " s: " + Describe() + "; last tried: " + lastTried_);
        stopped_ = true;
        engine::Application::Quit(1);
    }
}

std::string Autoplay::TestAdOnScreen() const {
    for (TestAdOverlay* overlay : world_.FindObjectsOfType<TestAdOverlay>())
        for (sdk::TestAdSurface* surface : overlay->surfaces)
            if (surface)
                if (const auto showing = surface->Showing()) return sdk::AdKindName(showing->kind);
    return {};
}

bool Autoplay::CloseTestAd() {
    for (TestAdOverlay* overlay : world_.FindObjectsOfType<TestAdOverlay>()) {
        for (sdk::TestAdSurface* surface : overlay->surfaces) {
            if (!surface || !surface->Showing()) continue;
            // A player who wants the reward sits the countdown out.
            if (surface->RewardSecondsLeft() > 0) return true;
            const engine::Rect close =
                TestAdOverlay::CloseButtonRect(engine::Screen::width(), engine::Screen::height());
            Tap(close.center(), "close the test ad");
            return true;
        }
    }
    return false;
}

bool Autoplay::AnswerReviewDialog() {
    for (TestReviewDialog* dialog : world_.FindObjectsOfType<TestReviewDialog>()) {
        if (!dialog->review || !dialog->review->IsDialogShowing()) continue;
        const int w = engine::Screen::width(), h = engine::Screen::height();
        // A happy player: five stars, then submit.
        if (dialog->stars() < 5)
            Tap(TestReviewDialog::StarRect(4, w, h).center(), "give five stars");
        else
            Tap(TestReviewDialog::SubmitRect(w, h).center(), "submit the review");
        return true;
    }
    return false;
}

bool Autoplay::Act() {
    if (AnswerReviewDialog() || CloseTestAd()) return true;
    Stage* stage = LiveStage(world_);
    if (Task* task = stage ? stage->CurrentTask() : nullptr; task && task->Hint().busy)
        return false;
    return PressTopmostButton() || FollowTaskHint();
}

bool Autoplay::PressTopmostButton() {
    const auto target = FindButtonToPress(world_);
    if (!target) return false;
    Tap(target->screenPoint, "press button " + target->name);
    return true;
}

bool Autoplay::FollowTaskHint() {
    Stage* stage = LiveStage(world_);
    Task* task = stage ? stage->CurrentTask() : nullptr;
    if (!task) return false;
    const Task::PlayHint hint = task->Hint();
    switch (hint.kind) {
        case Task::PlayHint::Kind::Wait:
            return false;
        case Task::PlayHint::Kind::TapScreen:
            Tap(hint.point.xy(), hint.what);
            return true;
        case Task::PlayHint::Kind::TapWorld: {
            engine::Camera* camera = engine::Camera::main();
            if (!camera) return false;
            Tap(camera->WorldToScreenPoint(hint.point).xy(), hint.what);
            return true;
        }
        case Task::PlayHint::Kind::DragWorld: {
            engine::Camera* camera = engine::Camera::main();
            if (!camera) return false;
            Drag(camera->WorldToScreenPoint(hint.point).xy(),
                 camera->WorldToScreenPoint(hint.to).xy(), hint.what);
            return true;
        }
    }
    return false;
}

void Autoplay::Tap(engine::Vec2 screen, std::string what) {
    auto& input = world_.Service<engine::InputSystem>();
    input.Press(screen);
    pressedAt_ = screen;
    releaseInFrames_ = 2;
    lastTried_ = std::move(what) + " at (" + std::to_string(int(screen.x)) + ", " +
                 std::to_string(int(screen.y)) + ")";
}

void Autoplay::Drag(engine::Vec2 from, engine::Vec2 to, std::string what) {
    world_.Service<engine::InputSystem>().Press(from);
    dragFrom_ = from;
    dragTo_ = to;
    dragFrame_ = 0;
    lastTried_ = std::move(what) + " from (" + std::to_string(int(from.x)) + ", " +
                 std::to_string(int(from.y)) + ") to (" + std::to_string(int(to.x)) + ", " +
                 std::to_string(int(to.y)) + ")";
}

std::string Autoplay::Describe() const {
    Stage* stage = LiveStage(world_);
    if (!stage) return "no stage is running";
    Task* task = stage->CurrentTask();
    return "stage " + stage->gameObject().name() + ", task " +
           (task ? task->gameObject().name() + " (" + task->TypeName() + ")" : std::string("none"));
}

}  // namespace app
