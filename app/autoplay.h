#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/autoplay_screens.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/math/vec.h"

namespace app {

// A bot that plays the real game through the same pointer path as a finger. Every frame it
// looks at the live scene: it presses the topmost interactable button that moves play on,
// or does what the running task's play hint says (tap a card, rub a layer), and otherwise
// waits while animations run. What it knows of a chore comes from the chore's own hint, so a
// new chore teaches the bot by overriding Task::Hint.
//
// It quits with 0 once the stage after the requested number of finished stages has started
// (or on reaching a level),
// and with 1 and a line naming the stage, the task and what it last tried when nothing has
// moved on for 60 seconds of (virtual) real time.
class Autoplay {
  public:
    struct Limits {
        int stopAfterStages = -1;
        int stopAtLevel = -1;
        double stallSeconds = 60;
    };
    Autoplay(engine::World& world, Limits limits);

    // Once per frame, after the world's frame.
    void Step();

    int finishedStages() const { return finishedStages_; }
    const std::string& lastTried() const { return lastTried_; }

  private:
    void Observe(double now);
    bool Act();
    // True while a test ad is on screen: the bot closes it (after a rewarded countdown).
    bool CloseTestAd();
    // True while the store's review dialog is open: the bot rates and submits.
    bool AnswerReviewDialog();
    // The kind of test ad on screen ("app_open", "rewarded"...), empty when none is.
    std::string TestAdOnScreen() const;
    bool PressTopmostButton();
    bool FollowTaskHint();
    void Tap(engine::Vec2 screen, std::string what);
    // A finger that stays down: pressed at the first screen point (or, when it is already
    // down, slid from where it is), along the rest, at the last one after `seconds`.
    void Press(std::vector<engine::Vec2> points, float seconds, bool staysDown, std::string what);
    // The next frame of a press under way; false when none is.
    bool ContinuePress(double now);
    // A finger left down by the last press: sweep on into the task's next press, or lift.
    bool ContinueOrLift();
    std::string Describe() const;

    engine::World& world_;
    Limits limits_;
    int finishedStages_ = 0;
    engine::ObjectId stageId_;
    bool stageCounted_ = false;
    bool stopPending_ = false;
    std::string progress_;
    double lastProgressTime_ = 0;
    double nextActionTime_ = 0;
    int releaseInFrames_ = -1;
    engine::Vec2 pressedAt_;
    // A press under way: its screen points, the seconds after its start at which the finger
    // reaches each, when it started, and whether the finger stays down at its end.
    struct PressGesture {
        std::vector<engine::Vec2> points;
        std::vector<double> times;
        double start = 0;
        bool staysDown = false;
    };
    std::optional<PressGesture> press_;
    // The finger is down (a press under way, or one that ended with the finger down) here.
    std::optional<engine::Vec2> fingerDownAt_;
    std::string lastTried_ = "nothing yet";
    bool stopped_ = false;
    int sceneIndex_ = -1;
    std::string adOnScreen_;
    ScreensPlayer screens_;
};

}  // namespace app
