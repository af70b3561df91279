/*
 * Drives single tweens through a simulated world and checks the values, callbacks, counts and
 * handles they leave behind. A test sets up its tweens, then ticks the world in fixed frames;
 * values change during those ticks, or at once when a tween is completed or given From. Callbacks
 * capture the test's locals by reference, so no tween may still run them once those locals are
 * gone. Many tests use frames of 0.25 s because that length is exact in binary: four of them make
 * exactly 1 s, and end values can then be compared with EXPECT_EQ instead of a tolerance.
 */
#include "engine/tween/tween_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/tween/tweens.h"
#include "tests/engine/tween/tween_fixture.h"

using namespace engine;
using tween_testing::TweenTest;

namespace {

// A component that schedules work on itself, as game components do.
class Scheduler : public Component {
  public:
    // Must be set before a scheduled call comes due, because the callback dereferences it without
    // a check. The vector also has to outlive the pending calls.
    std::vector<std::string>* log = nullptr;
    void Later(float seconds, std::string what) {
        // Passing this as the target ties the call to the component's life: once the owner is
        // destroyed the call is dropped, so the captured this is not used afterwards. The text is
        // captured by copy because the callback runs after Later has returned.
        Tweens::DelayedCall(this, seconds, [this, what] { log->push_back(what); });
    }
};

}  // namespace

// ---- Loops ----

TEST_F(TweenTest, LoopTypesAtAndAcrossLoopBoundaries) {
    // The loop types differ from the fourth frame on. At 1.2 s the second loop is 0.2 s old:
    // Restart gives 0.2, Yoyo runs back to 1 - 0.2 = 0.8, and Incremental builds on the first
    // loop's end to give 1.2.
    struct Case {
        LoopType type;
        std::vector<float> expected;  // x after each frame of 0.3 s on a 1 s move from 0 to 1
    };
    // Frames end at 0.3, 0.6, 0.9, 1.2, 1.5, 1.8, 2.1, 2.4, 2.7, 3.0 (3 loops, then done).
    const Case cases[] = {
        {LoopType::Restart, {0.3f, 0.6f, 0.9f, 0.2f, 0.5f, 0.8f, 0.1f, 0.4f, 0.7f, 1.0f}},
        {LoopType::Yoyo, {0.3f, 0.6f, 0.9f, 0.8f, 0.5f, 0.2f, 0.1f, 0.4f, 0.7f, 1.0f}},
        {LoopType::Incremental, {0.3f, 0.6f, 0.9f, 1.2f, 1.5f, 1.8f, 2.1f, 2.4f, 2.7f, 3.0f}},
    };
    // With step callbacks every loop end takes the general step; without any listener a loop
    // end goes round on the quick path. Both must land on the same values.
    for (bool listening : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(LoopTypeName(c.type)) + (listening ? " listened" : " quiet"));
            Transform& t = NewTransform();
            // These counters live for one case only and the callbacks refer to them, so the tween
            // has to end within this pass of the loop. The IsActive check further down confirms
            // that it did.
            int steps = 0, completes = 0;
            Tween tween =
                Tweens::LocalMoveX(t, 1, 1).SetLoops(3, c.type).OnComplete([&] { ++completes; });
            if (listening) tween.OnStepComplete([&] { ++steps; });
            for (size_t f = 0; f < c.expected.size(); ++f) {
                world.Tick(0.3);
                EXPECT_NEAR(t.localPosition().x, c.expected[f], 1e-4f) << "frame " << f;
                // Frame index 3 ends at 1.2 s, the first time past a loop end, so indices 3 to 5
                // have one loop behind them and 6 to 8 have two. Index 9 ends at 3.0 s, which
                // closes the third loop and the tween.
                const int loopsDone = f < 3 ? 0 : f < 6 ? 1 : f < 9 ? 2 : 3;
                if (listening) {
                    EXPECT_EQ(steps, loopsDone) << "frame " << f;
                }
                // The last frame is left out because the tween finishes in it, and its handle is
                // no longer active when the count would be read.
                if (f < 9) {
                    EXPECT_EQ(tween.CompletedLoops(), loopsDone) << "frame " << f;
                }
            }
            EXPECT_EQ(completes, 1);
            EXPECT_FALSE(tween.IsActive());
            // Ticking on after the end shows that a finished tween reports no further steps.
            Frames(3, 0.3);
            EXPECT_EQ(steps, listening ? 3 : 0);
        }
    }
}

TEST_F(TweenTest, FrameLandingExactlyOnALoopEnd) {
    Transform& yoyo = NewTransform("yoyo");
    Transform& restart = NewTransform("restart");
    Tweens::LocalMoveX(yoyo, 1, 0.5f).SetLoops(-1, LoopType::Yoyo);
    Tweens::LocalMoveX(restart, 1, 0.5f).SetLoops(-1, LoopType::Restart);
    // 1/60 s frames add up to the loop ends only approximately.
    for (int f = 1; f <= 120; ++f) {
        world.Tick(1.0 / 60);
        const double t = f / 60.0;
        // The small offset keeps rounding from placing a loop end in the loop before it. At f =
        // 30, t is 0.5, so loop is 1 and phase is almost 0: the yoyo is expected at 1 and the
        // restart back at 0. The end of an endless tween's loop thus already counts as the start
        // of the next one.
        const double phase = std::fmod(t + 1e-9, 0.5) / 0.5;
        const int loop = static_cast<int>((t + 1e-9) / 0.5);
        const double expectedYoyo = (loop % 2) ? 1 - phase : phase;
        EXPECT_NEAR(yoyo.localPosition().x, expectedYoyo, 1e-4) << f;
        EXPECT_NEAR(restart.localPosition().x, phase, 1e-4) << f;
    }
    EXPECT_EQ(Tweens::ActiveCount(), 2);  // endless loops keep going
}

TEST_F(TweenTest, IncrementalLoopsAccumulateRelativeMoves) {
    Transform& t = NewTransform();
    t.SetLocalPosition({1, 0, 0});
    std::vector<float> atStep;
    Tweens::LocalMoveX(t, 2, 0.5f)
        .SetRelative()
        .SetLoops(4, LoopType::Incremental)
        .OnStepComplete([&] { atStep.push_back(t.localPosition().x); });
    // Sixteen frames of 0.125 s make 2 s, four frames to a loop. Starting from 1 and adding 2 per
    // loop gives 3, 5, 7 and 9. The callback reads the position itself, so the list also proves
    // that the end value of a loop is written before its step is reported.
    Frames(16, 0.125);
    EXPECT_EQ(atStep, (std::vector<float>{3, 5, 7, 9}));
    EXPECT_EQ(t.localPosition().x, 9);
}

TEST_F(TweenTest, EndlessLoopCompletesAtTheEndOfItsCurrentLoop) {
    Transform& t = NewTransform();
    int steps = 0, completes = 0;
    Tween tween = Tweens::ScaleX(t, 2, 1)
                      .SetLoops(-1, LoopType::Yoyo)
                      .OnStepComplete([&] { ++steps; })
                      .OnComplete([&] { ++completes; });
    Frames(5, 0.25);  // 1.25 s: on the way back in the second loop
    // The second loop is 0.25 s old and runs from 2 back to 1, hence 2 - 0.25 = 1.75.
    EXPECT_NEAR(t.localScale().x, 1.75f, 1e-5f);
    EXPECT_EQ(steps, 1);
    // An endless tween has no total length, and Duration reports -1 for it, the same number that
    // SetLoops takes for endless.
    EXPECT_EQ(tween.Duration(), -1);
    tween.Complete();
    EXPECT_EQ(t.localScale().x, 1);  // a Yoyo loop ends back at the start
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(tween.IsActive());
}

// ---- Delay, relative, From ----

TEST_F(TweenTest, DelayWaitsThenReadsTheStartValue) {
    Transform& t = NewTransform();
    Tween tween = Tweens::LocalMoveX(t, 10, 1).SetDelay(0.5f);
    Frames(1, 0.25);
    EXPECT_EQ(t.localPosition().x, 0);
    t.SetLocalPosition({6, 0, 0});  // moved by game code while the tween waits
    // 0.25 + 0.3 = 0.55 s, which is 0.05 s past the delay. The start value is read only now, as 6,
    // so the move covers 4 units and stands at 6 + 4 * 0.05 = 6.2. Had it been read at creation, x
    // would be 0.5. Elapsed and Duration both count the delay.
    Frames(1, 0.3);                 // the frame that ends the delay also plays the time past it
    EXPECT_NEAR(t.localPosition().x, 6.2f, 1e-5f);
    EXPECT_NEAR(tween.Elapsed(), 0.55, 1e-6);
    EXPECT_FLOAT_EQ(static_cast<float>(tween.Duration()), 1.5f);
}

TEST_F(TweenTest, RelativeAndFrom) {
    Transform& by = NewTransform("by");
    by.SetLocalPosition({1, 1, 0});
    // A relative end value is added to the start: (1, 1, 0) plus (2, 0, 0) ends at (3, 1, 0), so x
    // is 2 halfway and y stays put.
    Tweens::LocalMove(by, {2, 0, 0}, 1).SetRelative();

    Transform& from = NewTransform("from");
    from.SetLocalPosition({5, 0, 0});
    // From turns the move round: the given value becomes the start and the current position, 5,
    // becomes the end. Halfway between 1 and 5 is 3.
    Tweens::LocalMoveX(from, 1, 1).From();
    EXPECT_EQ(from.localPosition().x, 1);  // shown at once

    Transform& fromBy = NewTransform("from by");
    fromBy.SetLocalPosition({5, 0, 0});
    // With true the given value is an offset from the current position, so the start is 5 - 4 = 1
    // and the end is still 5.
    Tweens::LocalMoveX(fromBy, -4, 1).From(true);
    EXPECT_EQ(fromBy.localPosition().x, 1);

    Frames(2, 0.25);
    EXPECT_FLOAT_EQ(by.localPosition().x, 2);
    EXPECT_FLOAT_EQ(by.localPosition().y, 1);
    EXPECT_FLOAT_EQ(from.localPosition().x, 3);
    EXPECT_FLOAT_EQ(fromBy.localPosition().x, 3);
    Frames(2, 0.25);
    EXPECT_EQ(by.localPosition().x, 3);
    EXPECT_EQ(from.localPosition().x, 5);
    EXPECT_EQ(fromBy.localPosition().x, 5);
}

// ---- Game time and real time ----

TEST_F(TweenTest, UnscaledTweensRunWhileTimeIsPausedAndScaledOnesWait) {
    Transform& scaled = NewTransform("scaled");
    Transform& unscaled = NewTransform("unscaled");
    Tweens::LocalMoveX(scaled, 1, 1);
    Tweens::LocalMoveX(unscaled, 1, 1).SetUnscaled();
    std::vector<std::string> calls;
    Tweens::DelayedCall(nullptr, 0.5f, [&] { calls.push_back("real"); });
    // The trailing false puts this call on game time; without that argument, as in the call above,
    // a delayed call runs on real time.
    Tweens::DelayedCall(
        nullptr, 0.5f, [&] { calls.push_back("game"); }, false);

    world.clock().timeScale = 0;
    Frames(2, 0.25);
    EXPECT_EQ(scaled.localPosition().x, 0);
    EXPECT_FLOAT_EQ(unscaled.localPosition().x, 0.5f);
    EXPECT_EQ(calls, (std::vector<std::string>{"real"}));

    // At double speed a 0.25 s frame is worth 0.5 s of game time. That takes the scaled tween to
    // 0.5 and makes the game call due in the same frame, while the unscaled tween gains only 0.25.
    world.clock().timeScale = 2;
    Frames(1, 0.25);
    EXPECT_FLOAT_EQ(scaled.localPosition().x, 0.5f);
    EXPECT_FLOAT_EQ(unscaled.localPosition().x, 0.75f);
    EXPECT_EQ(calls, (std::vector<std::string>{"real", "game"}));
}

// ---- Ids, kill, complete ----

TEST_F(TweenTest, KillWithAndWithoutCompleting) {
    Transform& kept = NewTransform("kept");
    Transform& completed = NewTransform("completed");
    std::vector<std::string> calls;
    Tween a = Tweens::LocalMoveX(kept, 1, 1)
                  .OnStepComplete([&] { calls.push_back("a step"); })
                  .OnComplete([&] { calls.push_back("a done"); });
    Tween b = Tweens::LocalMoveX(completed, 1, 1)
                  .SetLoops(3, LoopType::Restart)
                  .OnStepComplete([&] { calls.push_back("b step"); })
                  .OnComplete([&] { calls.push_back("b done"); });
    Frames(1, 0.25);
    // A plain Kill leaves the value where the last frame put it and fires no callbacks, while
    // Kill(true) first moves the tween to its end and reports that.
    a.Kill();
    b.Kill(true);
    EXPECT_FLOAT_EQ(kept.localPosition().x, 0.25f);
    EXPECT_EQ(completed.localPosition().x, 1);
    // Completing reports the end once, not once for every loop it skipped.
    EXPECT_EQ(calls, (std::vector<std::string>{"b step", "b done"}));
    EXPECT_FALSE(a.IsActive());
    EXPECT_FALSE(b.IsActive());
    Frames(4, 0.25);
    EXPECT_FLOAT_EQ(kept.localPosition().x, 0.25f);
    EXPECT_EQ(calls.size(), 2u);
    // A dead handle does nothing.
    b.Complete();
    b.Kill(true);
    EXPECT_EQ(calls.size(), 2u);
}

TEST_F(TweenTest, KillByTargetIdAndAllCountTopLevelTweens) {
    Transform& a = NewTransform("a");
    Transform& b = NewTransform("b");
    Tweens::LocalMoveX(a, 1, 1);
    Tweens::ScaleY(a, 2, 1).SetId("Oscillation");
    Tweens::LocalMoveX(b, 1, 1).SetId("Oscillation");
    Tweens::LocalMoveY(b, 1, 1).SetId(7);
    Tweens::CreateSequence().Append(Tweens::ScaleX(b, 2, 1)).Append(Tweens::ScaleX(b, 1, 1));
    // Five and not six or seven: the two scale steps were taken over by the sequence, which counts
    // as one.
    EXPECT_EQ(Tweens::ActiveCount(), 5);
    EXPECT_EQ(Tweens::CountTarget(a), 2);
    EXPECT_EQ(Tweens::CountTarget(b), 3);  // the sequence belongs to what it moves

    int done = 0;
    Tweens::DelayedCall(nullptr, 1, [&] { ++done; }).SetId(7);
    // An id reaches across targets and kinds of tween. Here it matches the move of b along y and
    // the delayed call, and completing them sets y to 1 and runs the call.
    EXPECT_EQ(Tweens::KillId(7, true), 2);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(b.localPosition().y, 1);
    EXPECT_EQ(Tweens::KillId("Oscillation"), 2);
    EXPECT_EQ(Tweens::KillId("nothing"), 0);
    // The scale tween of a already went with its id, so only the move along x is left to kill.
    // After this the sequence is the sole survivor.
    EXPECT_EQ(Tweens::KillTarget(a), 1);
    EXPECT_EQ(Tweens::KillTarget(a), 0);
    EXPECT_EQ(Tweens::ActiveCount(), 1);
    EXPECT_EQ(Tweens::KillAll(true), 1);
    EXPECT_EQ(b.localScale().x, 1);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
    Frames(1, 0.25);
    EXPECT_EQ(a.localPosition().x, 0);
}

TEST_F(TweenTest, PausePlayAndIsActive) {
    Transform& t = NewTransform();
    Tween tween = Tweens::LocalMoveX(t, 1, 1);
    Frames(1, 0.25);
    tween.Pause();
    EXPECT_TRUE(tween.IsActive());
    EXPECT_FALSE(tween.IsPlaying());
    // A full second passes while paused and must not count. After Play, three frames of 0.25 s on
    // top of the first one bring the move exactly to its end.
    Frames(4, 0.25);
    EXPECT_FLOAT_EQ(t.localPosition().x, 0.25f);
    tween.Play();
    Frames(3, 0.25);
    EXPECT_EQ(t.localPosition().x, 1);
    EXPECT_FALSE(tween.IsActive());
    EXPECT_FALSE(Tween{}.IsActive());
}

TEST_F(TweenTest, CallbacksFireInOrderOncePerEvent) {
    Transform& t = NewTransform();
    std::vector<std::string> calls;
    Tweens::LocalMoveX(t, 1, 0.5f)
        .SetLoops(2, LoopType::Yoyo)
        .OnUpdate([&] { calls.push_back("update"); })
        .OnStepComplete([&] { calls.push_back("step"); })
        .OnComplete([&] { calls.push_back("done"); });
    Frames(6, 0.25);
    // A loop takes two frames. Within a frame the update is reported first, then the step, then
    // completion, and the two frames after the end at 1 s add nothing.
    EXPECT_EQ(calls, (std::vector<std::string>{"update", "update", "step", "update", "update",
                                               "step", "done"}));
}

TEST_F(TweenTest, OldHandleDoesNotReachATweenThatReusedItsSlot) {
    Transform& t = NewTransform();
    Tween first = Tweens::LocalMoveX(t, 1, 0.25f);
    Frames(2, 0.25);  // finished and swept: its slot is free
    Tween second = Tweens::LocalMoveY(t, 1, 1);
    EXPECT_FALSE(first.IsActive());
    // These calls go through a stale handle. If it were matched by slot alone, they would kill or
    // pause the second tween, and y would not reach 0.5.
    first.Kill();
    first.Pause();
    Frames(2, 0.25);
    EXPECT_TRUE(second.IsActive());
    EXPECT_FLOAT_EQ(t.localPosition().y, 0.5f);
}

// ---- Objects that die first ----

TEST_F(TweenTest, TweenOfADestroyedObjectDiesSilently) {
    GameObject* go = world.CreateObject("doomed");
    bool completed = false, updated = false;
    Tween tween = Tweens::LocalMoveX(go->transform(), 1, 1).OnComplete([&] { completed = true; });
    Frames(1, 0.25);
    tween.OnUpdate([&] { updated = true; });
    DestroyNow(go);
    // Cleared after the destruction, so that the check below sees only updates made from here on.
    updated = false;
    Frames(1, 0.25);
    EXPECT_FALSE(tween.IsActive());
    EXPECT_FALSE(updated);
    tween.Complete();
    EXPECT_FALSE(completed);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, DelayedCallOfADestroyedOwnerNeverRuns) {
    std::vector<std::string> log;
    GameObject* go = world.CreateObject("owner");
    auto* scheduler = go->AddComponent<Scheduler>();
    scheduler->log = &log;
    GameObject* other = world.CreateObject("other");
    auto* survivor = other->AddComponent<Scheduler>();
    survivor->log = &log;

    scheduler->Later(0.5f, "doomed");
    survivor->Later(0.5f, "survivor");
    world.clock().timeScale = 0;  // delayed calls run on real time
    Frames(1, 0.25);
    // Both calls are due at 0.5 s and the owner goes at 0.25 s, so its call is still pending when
    // it dies.
    DestroyNow(go);
    Frames(2, 0.25);
    EXPECT_EQ(log, (std::vector<std::string>{"survivor"}));

    // Killing an owner's tweens with completing runs its pending calls at once.
    survivor->Later(5, "now");
    EXPECT_EQ(Tweens::KillTarget(survivor, true), 1);
    EXPECT_EQ(log.back(), "now");
}

// ---- Callbacks that make and kill tweens ----

TEST_F(TweenTest, ChainedTweensKeepExactTime) {
    Transform& t = NewTransform();
    // The second move reads its start when it begins, which is 1, where the first one ended.
    Tweens::LocalMoveX(t, 1, 0.5f).OnComplete([&] { Tweens::LocalMoveX(t, 3, 0.5f); });
    Frames(3, 0.2);  // the first ends 0.1 s into the third frame
    EXPECT_EQ(t.localPosition().x, 1);
    Frames(1, 0.2);  // the second has had 0.3 s: the 0.1 s it was owed and this frame
    // 0.3 s of a 0.5 s move is a share of 0.6, applied to the distance from 1 to 3.
    EXPECT_FLOAT_EQ(t.localPosition().x, 1 + 2 * 0.6f);
    Frames(1, 0.2);
    EXPECT_EQ(t.localPosition().x, 3);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, CallbackKillingTweensStopsThemCleanly) {
    Transform& t = NewTransform();
    std::vector<std::string> calls;
    Tween later;
    // The first kills everything, the tween not yet updated this frame included, and makes
    // a new one; the new one plays from the next frame.
    Tweens::LocalMoveX(t, 1, 0.25f).OnComplete([&] {
        calls.push_back("first");
        // KillAll runs before the new tween is made, so that one survives. Completing `later`
        // fires its callbacks inside this call, which puts their entries after "first".
        EXPECT_EQ(Tweens::KillAll(true), 2);  // itself (already finishing) and `later`
        Tweens::LocalMoveY(t, 1, 0.25f).OnComplete([&] { calls.push_back("fresh"); });
    });
    later =
        Tweens::ScaleX(t, 2, 1).OnUpdate([&] { calls.push_back("later update"); }).OnComplete([&] {
            calls.push_back("later");
        });
    Frames(1, 0.25);
    // Completing moves `later` to its end, which its OnUpdate hears about.
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "later update", "later"}));
    EXPECT_EQ(t.localScale().x, 2);
    EXPECT_EQ(t.localPosition().y, 0);
    Frames(1, 0.25);
    EXPECT_EQ(calls.back(), "fresh");
    EXPECT_EQ(t.localPosition().y, 1);
}

TEST_F(TweenTest, CompletingOrKillingItselfInsideACallbackFiresNothingTwice) {
    Transform& t = NewTransform();
    int completes = 0, steps = 0;
    Tween self;
    // The handle is declared before this assignment so that the callbacks can refer to it. They
    // first run in a later tick, when it already names this tween.
    self = Tweens::LocalMoveX(t, 1, 0.25f)
               .SetLoops(4, LoopType::Restart)
               .OnStepComplete([&] {
                   ++steps;
                   if (steps == 2) self.Complete();  // jumps to the end from inside a step
               })
               .OnComplete([&] {
                   ++completes;
                   // The tween is already completing, so neither call may report completion again
                   // or start the callback over.
                   self.Complete();
                   self.Kill(true);
               });
    Frames(6, 0.25);
    EXPECT_EQ(steps, 3);  // two played, then the last one reported by Complete
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(t.localPosition().x, 1);

    Transform& u = NewTransform();
    int stepsU = 0, completesU = 0;
    Tween killer;
    killer = Tweens::LocalMoveX(u, 1, 0.25f)
                 .SetLoops(4, LoopType::Restart)
                 .OnStepComplete([&] {
                     ++stepsU;
                     killer.Kill();
                 })
                 .OnComplete([&] { ++completesU; });
    Frames(1, 1.0);  // one long frame passes every loop end; the kill stops the rest
    EXPECT_EQ(stepsU, 1);
    EXPECT_EQ(completesU, 0);
}

TEST_F(TweenTest, SetterKillingItsOwnTweenEndsItThere) {
    float value = 0;
    bool completed = false;
    Tween tween;
    tween = Tweens::To([&] { return value; },
                       [&](float v) {
                           value = v;
                           // The end value arrives in the second frame, in which the tween would
                           // also complete. A kill from the setter has to suppress that
                           // completion, although the value just written stays.
                           if (v >= 1) tween.Kill();  // game code reacting to the end value
                       },
                       1.0f, 0.5f)
                .OnComplete([&] { completed = true; });
    Frames(2, 0.25);
    EXPECT_EQ(value, 1);
    EXPECT_FALSE(completed);
    EXPECT_FALSE(tween.IsActive());

    // Replacing a callback from inside itself is refused rather than destroying running code.
    LogCapture log;
    int first = 0, second = 0;
    Tween self;
    self = Tweens::To([&] { return value; }, [&](float v) { value = v; }, 2.0f, 0.25f)
               .SetLoops(3)
               .OnStepComplete([&] {
                   ++first;
                   self.OnStepComplete([&] { ++second; });
               });
    Frames(3, 0.25);
    // Each of the three loop ends still reaches the callback set at first, since the attempt to
    // replace it fails every time.
    EXPECT_EQ(first, 3);
    EXPECT_EQ(second, 0);
    EXPECT_TRUE(log.Contains("cannot replace itself"));
}

TEST_F(TweenTest, ManyTweensMadeInsideACallbackGrowThePoolSafely) {
    Transform& t = NewTransform();
    std::vector<Transform*> spawned;
    for (int i = 0; i < 3000; ++i) spawned.push_back(&NewTransform("spawned"));
    int done = 0;
    // All 3000 tweens are added in the middle of an update pass, so the pool has to grow while it
    // is being walked.
    Tweens::LocalMoveX(t, 1, 0.25f).OnComplete([&] {
        for (Transform* s : spawned) Tweens::LocalMoveX(*s, 1, 0.5f).OnComplete([&] { ++done; });
    });
    // Tweens running alongside, updated after the callback in the same frame.
    for (int i = 0; i < 100; ++i) Tweens::LocalMoveY(*spawned[i], 1, 0.25f);
    Frames(1, 0.25);
    // The outer move and the 100 side moves ended in this frame. What remains are the new tweens,
    // which need two more frames for their 0.5 s.
    EXPECT_EQ(Tweens::ActiveCount(), 3000);
    EXPECT_EQ(spawned[0]->localPosition().y, 1);
    Frames(2, 0.25);
    EXPECT_EQ(done, 3000);
    EXPECT_EQ(spawned[2999]->localPosition().x, 1);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, OptionsThatComeTooLateAreRefusedWithALogLine) {
    LogCapture log;
    Transform& t = NewTransform();
    Tween tween = Tweens::LocalMoveX(t, 1, 1);
    Frames(1, 0.25);
    // The tween has already played a frame, so both options are refused, yet the chain goes on. A
    // 1 s delay, if accepted, would keep x short of 1 at the end of this test.
    tween.SetDelay(1).SetRelative();
    EXPECT_TRUE(log.Contains("delay"));
    EXPECT_TRUE(log.Contains("SetRelative"));
    Frames(3, 0.25);
    EXPECT_EQ(t.localPosition().x, 1);
}
