#include "app/autoplay.h"

#include <algorithm>
#include <cstdio>

#include "app/autoplay_buttons.h"
#include "app/running_stage.h"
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
#include "game/hud/UIManager.h"
#include "game/rewards/RewardedAtEnd.h"
#include "game/services/TestReviewDialog.h"
#include "sdk/review/review_sandbox.h"

namespace app {

namespace {

// Seconds between two moves of the bot: about a player's pace, and longer than a tap.
constexpr double kActionInterval = 0.6;
// A press that lifted is followed quickly by the next, as a finger keeps working.
constexpr double kPressInterval = 0.05;
// Seconds a finger left down takes to slide to where the next press starts.
constexpr double kSlideSeconds = 0.1;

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

    if (ContinuePress(now)) return;
    if (releaseInFrames_ >= 0 && releaseInFrames_-- == 0) {
        world_.Service<engine::InputSystem>().Release(pressedAt_);
        releaseInFrames_ = -1;
        return;
    }
    if (releaseInFrames_ >= 0 || now < nextActionTime_) return;
    if (Act() && !fingerDownAt_) nextActionTime_ = now + kActionInterval;
}

bool Autoplay::ContinuePress(double now) {
    if (!press_) return false;
    auto& input = world_.Service<engine::InputSystem>();
    const PressGesture& press = *press_;
    const double t = now - press.start;
    if (t < press.times.back()) {
        engine::Vec2 at = press.points.back();
        for (size_t i = 1; i < press.points.size(); ++i) {
            if (t >= press.times[i]) continue;
            const double leg = press.times[i] - press.times[i - 1];
            const float k = leg > 0 ? static_cast<float>((t - press.times[i - 1]) / leg) : 1.0f;
            at = engine::Vec2::Lerp(press.points[i - 1], press.points[i], k);
            break;
        }
        input.Move(at);
        fingerDownAt_ = at;
        return true;
    }
    const engine::Vec2 end = press.points.back();
    input.Move(end);
    if (press.staysDown) {
        fingerDownAt_ = end;
        nextActionTime_ = now;
    } else {
        input.Release(end);
        fingerDownAt_.reset();
        nextActionTime_ = now + kPressInterval;
    }
    press_.reset();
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

    Stage* stage = RunningStage(world_);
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
    // A level's last stage never runs out of tasks: its ending reloads the scene instead.
    const auto* levelEnd =
        stage ? dynamic_cast<const RewardedAtEnd*>(stage->CurrentTask()) : nullptr;
    if (stage && !stageCounted_ &&
        (stage->taskId >= static_cast<int>(stage->_tasks.size()) ||
         (levelEnd &&
          (levelEnd->continued() || (UIManager::Instance && UIManager::Instance->replayChosen))))) {
        stageCounted_ = true;
        ++finishedStages_;
        engine::Log::Info("Autoplay: finished stage " + stage->gameObject().name() + " (" +
                          std::to_string(finishedStages_) + ")");
        if (limits_.stopAfterStages >= 0 && finishedStages_ >= limits_.stopAfterStages)
            stopPending_ = true;
    }
    if (limits_.stopAtLevel >= 0) {
        for (LevelController* controller : world_.FindObjectsOfType<LevelController>())
            if (controller->levelIndex == limits_.stopAtLevel && RunningStage(world_)) {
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
    if (fingerDownAt_) return ContinueOrLift();
    if (AnswerReviewDialog() || CloseTestAd()) return true;
    Stage* stage = RunningStage(world_);
    if (Task* task = stage ? stage->CurrentTask() : nullptr; task && task->Hint().busy)
        return false;
    if (const ScreensPlayer::Decision screen = screens_.Choose(world_); screen.onScreen) {
        if (!screen.press) return false;  // its button is still on its way in
        Tap(screen.press->screenPoint, "press button " + screen.press->name);
        return true;
    }
    return PressTopmostButton() || FollowTaskHint();
}

bool Autoplay::ContinueOrLift() {
    Stage* stage = RunningStage(world_);
    Task* task = stage ? stage->CurrentTask() : nullptr;
    // An ad or a button that moves play on comes first: the finger lifts for it.
    if (task && TestAdOnScreen().empty() && !FindButtonToPress(world_)) {
        const Task::PlayHint hint = task->Hint();
        // A chore playing something out (a tool on its way to the next part) is waited for
        // with the finger resting where it is, as a player's would.
        if (hint.busy) return false;
        if (hint.IsPress()) {
            if (engine::Camera* camera = engine::Camera::main()) {
                std::vector<engine::Vec2> points;
                for (const engine::Vec3& p : hint.PressPoints())
                    points.push_back(camera->WorldToScreenPoint(p).xy());
                Press(std::move(points), hint.seconds, hint.staysDown, hint.what);
                return true;
            }
        }
    }
    world_.Service<engine::InputSystem>().Release(*fingerDownAt_);
    fingerDownAt_.reset();
    return true;
}

bool Autoplay::PressTopmostButton() {
    const auto target = FindButtonToPress(world_);
    if (!target) return false;
    Tap(target->screenPoint, "press button " + target->name);
    return true;
}

bool Autoplay::FollowTaskHint() {
    Stage* stage = RunningStage(world_);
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
        case Task::PlayHint::Kind::PressWorld: {
            engine::Camera* camera = engine::Camera::main();
            if (!camera) return false;
            std::vector<engine::Vec2> points;
            for (const engine::Vec3& p : hint.PressPoints())
                points.push_back(camera->WorldToScreenPoint(p).xy());
            Press(std::move(points), hint.seconds, hint.staysDown, hint.what);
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

void Autoplay::Press(std::vector<engine::Vec2> points, float seconds, bool staysDown,
                     std::string what) {
    if (points.empty()) return;
    const double now = world_.clock().unscaledTime;
    const engine::Vec2 start = points.front();
    const double total = std::max(static_cast<double>(seconds), 0.0);
    // Held still: the one point twice, so the finger stays there to the end.
    if (points.size() == 1) points.push_back(start);
    // When the finger reaches each point: at an even pace, by distance.
    double length = 0;
    for (size_t i = 1; i < points.size(); ++i)
        length += engine::Vec2::Distance(points[i - 1], points[i]);
    std::vector<double> times{0};
    double along = 0;
    for (size_t i = 1; i < points.size(); ++i) {
        along += engine::Vec2::Distance(points[i - 1], points[i]);
        times.push_back(length > 0 ? total * along / length : total * i / (points.size() - 1));
    }
    if (fingerDownAt_) {
        // Still down from the last press: slide over to where this one starts.
        points.insert(points.begin(), *fingerDownAt_);
        for (double& t : times) t += kSlideSeconds;
        times.insert(times.begin(), 0);
    } else {
        world_.Service<engine::InputSystem>().Press(start);
        fingerDownAt_ = start;
    }
    press_ = PressGesture{std::move(points), std::move(times), now, staysDown};
    lastTried_ = std::move(what) + " from (" + std::to_string(int(start.x)) + ", " +
                 std::to_string(int(start.y)) + ")";
}

std::string Autoplay::Describe() const {
    Stage* stage = RunningStage(world_);
    if (!stage) return "no stage is running";
    Task* task = stage->CurrentTask();
    return "stage " + stage->gameObject().name() + ", task " +
           (task ? task->gameObject().name() + " (" + task->TypeName() + ")" : std::string("none"));
}

}  // namespace app
