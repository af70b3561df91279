/*
 * Checks tweens that are combined into sequences: how steps, intervals and callbacks are placed on
 * one timeline, and how that timeline loops, nests, completes and is killed. A sequence is filled
 * first and then played by ticking the world; once a tween is added, the sequence advances it and
 * decides when it ends. A sequence is tied to an owner, either given or taken from its first step,
 * and several tests destroy objects to see what goes with them.
 */
#include "engine/tween/tween.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/tween/tweens.h"
#include "tests/engine/tween/tween_fixture.h"

using namespace engine;
using tween_testing::TweenTest;

using SequenceTest = TweenTest;

TEST_F(SequenceTest, AppendJoinInsertIntervalsAndCallbacksOnOneTimeline) {
    Transform& t = NewTransform();
    std::vector<std::string> calls;
    // Append and AppendInterval place items at the current end and push it back, whereas Insert
    // takes an absolute time. The inserted items here end before 2 s, so the length stays 1 + 0.5
    // + 0.5 = 2.
    Sequence seq = Tweens::CreateSequence()
                       .Append(Tweens::LocalMoveX(t, 1, 1))            // 0 .. 1
                       .Join(Tweens::ScaleX(t, 2, 0.5f))               // 0 .. 0.5
                       .Append(Tweens::LocalMoveY(t, 1, 0.5f))         // 1 .. 1.5
                       .Insert(0.25f, Tweens::LocalMoveZ(t, 1, 0.5f))  // 0.25 .. 0.75
                       .AppendInterval(0.5f)                           // 1.5 .. 2
                       .AppendCallback([&] { calls.push_back("end"); })
                       .InsertCallback(0.5f, [&] { calls.push_back("half"); });
    seq.OnComplete([&] { calls.push_back("done"); });
    EXPECT_FLOAT_EQ(static_cast<float>(seq.Duration()), 2);
    // Tweens added to a sequence stop counting as tweens of their own.
    EXPECT_EQ(Tweens::ActiveCount(), 1);

    struct Expect {
        Vec3 position;
        float scaleX;
        size_t calls;
    };
    // The last number is the running total of callbacks. It jumps from 1 to 3 in the final frame
    // because the callback at 2 s and the completion fall together, in that order.
    const Expect frames[] = {
        {{0.25f, 0, 0}, 1.5f, 0},  // 0.25
        {{0.5f, 0, 0.5f}, 2, 1},   // 0.5: the callback inserted there has run
        {{0.75f, 0, 1}, 2, 1},     // 0.75
        {{1, 0, 1}, 2, 1},         // 1
        {{1, 0.5f, 1}, 2, 1},      // 1.25
        {{1, 1, 1}, 2, 1},         // 1.5
        {{1, 1, 1}, 2, 1},         // 1.75: the interval
        {{1, 1, 1}, 2, 3},         // 2
    };
    for (size_t f = 0; f < std::size(frames); ++f) {
        world.Tick(0.25);
        SCOPED_TRACE(f);
        EXPECT_NEAR(t.localPosition().x, frames[f].position.x, 1e-5f);
        EXPECT_NEAR(t.localPosition().y, frames[f].position.y, 1e-5f);
        EXPECT_NEAR(t.localPosition().z, frames[f].position.z, 1e-5f);
        EXPECT_NEAR(t.localScale().x, frames[f].scaleX, 1e-5f);
        EXPECT_EQ(calls.size(), frames[f].calls);
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"half", "end", "done"}));
    EXPECT_FALSE(seq.IsActive());
}

TEST_F(SequenceTest, JoinGoesWithTheItemAddedLast) {
    Transform& t = NewTransform();
    Sequence seq = Tweens::CreateSequence()
                       .Append(Tweens::LocalMoveX(t, 1, 1))
                       .AppendInterval(1)
                       .Join(Tweens::LocalMoveY(t, 1, 0.5f))  // with the interval: at 1
                       .Insert(0.5f, Tweens::ScaleX(t, 3, 0.5f))
                       .Join(Tweens::ScaleY(t, 3, 0.5f));  // with the insert: at 0.5
    // 1.5 s is where the joined move along y ends: it starts with the interval at 1 and takes 0.5
    // s. The interval itself lasts until 2 s, which keeps the sequence alive for two more frames.
    Frames(6, 0.25);
    EXPECT_EQ(t.localPosition(), (Vec3{1, 1, 0}));
    EXPECT_EQ(t.localScale(), (Vec3{3, 3, 1}));
    EXPECT_FLOAT_EQ(static_cast<float>(seq.Duration()), 2);
    EXPECT_TRUE(seq.IsActive());
    Frames(2, 0.25);
    EXPECT_FALSE(seq.IsActive());
}

TEST_F(SequenceTest, LoopsRestartAndYoyoTheWholeTimeline) {
    Transform& restart = NewTransform("restart");
    Transform& yoyo = NewTransform("yoyo");
    int restartCalls = 0, yoyoCalls = 0, restartSteps = 0;
    Tweens::CreateSequence()
        .Append(Tweens::LocalMoveX(restart, 1, 0.5f))
        .AppendCallback([&] { ++restartCalls; })
        .Append(Tweens::LocalMoveY(restart, 1, 0.5f))
        .SetLoops(3, LoopType::Restart)
        .OnStepComplete([&] { ++restartSteps; });
    Tweens::CreateSequence()
        .Append(Tweens::LocalMoveX(yoyo, 1, 0.5f))
        .AppendCallback([&] { ++yoyoCalls; })
        .Append(Tweens::LocalMoveY(yoyo, 1, 0.5f))
        .SetLoops(3, LoopType::Yoyo);

    // A loop is 1 s long. The restarted timeline stands at 0.25 s, giving x 0.5 and y back at 0.
    // The yoyo stands at 1 - 0.25 = 0.75 s, where x is complete and y is half done.
    Frames(5, 0.25);                                         // 1.25: a quarter into the second loop
    EXPECT_EQ(restart.localPosition(), (Vec3{0.5f, 0, 0}));  // both steps started over
    EXPECT_EQ(yoyo.localPosition(), (Vec3{1, 0.5f, 0}));     // on the way back
    EXPECT_EQ(restartCalls, 1);
    EXPECT_EQ(restartSteps, 1);
    Frames(3, 0.25);  // 2.0: the yoyo is back at its start
    EXPECT_EQ(yoyo.localPosition(), (Vec3{0, 0, 0}));
    EXPECT_EQ(yoyoCalls, 1);  // callbacks fire going forward only, each time
    Frames(2, 0.25);          // 2.5: forward again, past the callback
    EXPECT_EQ(yoyo.localPosition(), (Vec3{1, 0, 0}));
    EXPECT_EQ(yoyoCalls, 2);
    // These last two frames bring the total to twelve, which is 3 s and thus the end of all three
    // loops in both sequences.
    Frames(2, 0.25);
    EXPECT_EQ(yoyo.localPosition(), (Vec3{1, 1, 0}));
    EXPECT_EQ(restart.localPosition(), (Vec3{1, 1, 0}));
    EXPECT_EQ(restartCalls, 3);
    EXPECT_EQ(restartSteps, 3);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(SequenceTest, KillWithCompletingPlaysTheRestAtOnce) {
    Transform& t = NewTransform();
    std::vector<std::string> calls;
    Sequence seq = Tweens::CreateSequence()
                       .Append(Tweens::LocalMoveX(t, 1, 1))
                       .AppendCallback([&] { calls.push_back("middle"); })
                       .Append(Tweens::LocalMoveX(t, 5, 1))
                       .OnComplete([&] { calls.push_back("done"); });
    Frames(1, 0.25);
    // Completing runs through the remaining timeline in order, so the callback between the two
    // moves still fires before completion is reported, and x ends where the last step puts it.
    seq.Kill(true);
    EXPECT_EQ(t.localPosition().x, 5);
    EXPECT_EQ(calls, (std::vector<std::string>{"middle", "done"}));

    Sequence quiet =
        Tweens::CreateSequence().Append(Tweens::LocalMoveX(t, 0, 1)).AppendCallback([&] {
            calls.push_back("never");
        });
    Frames(2, 0.25);
    quiet.Kill();
    Frames(4, 0.25);
    // The move starts from 5, where the completed sequence left x, and is killed halfway to 0.
    EXPECT_FLOAT_EQ(t.localPosition().x, 2.5f);
    EXPECT_EQ(calls.size(), 2u);
}

TEST_F(SequenceTest, StepsOfADestroyedObjectDropOutAndTheRestPlays) {
    GameObject* owner = world.CreateObject("owner");
    GameObject* doomed = world.CreateObject("doomed");
    Transform& kept = NewTransform("kept");
    bool done = false;
    // The explicit owner matters: without it the sequence would belong to the doomed object, whose
    // move is the first step, and would die with it.
    Tweens::CreateSequence(owner)
        .Append(Tweens::LocalMoveX(doomed->transform(), 1, 1))
        .Join(Tweens::LocalMoveX(kept, 1, 1))
        .Append(Tweens::LocalMoveX(doomed->transform(), 0, 1))
        .OnComplete([&] { done = true; });
    Frames(1, 0.25);
    DestroyNow(doomed);
    // With the first frame this makes 2 s, the full length of the timeline as it was built.
    Frames(7, 0.25);
    EXPECT_EQ(kept.localPosition().x, 1);
    EXPECT_TRUE(done);

    // Without an owner a sequence belongs to the object of its first step and dies with it.
    GameObject* first = world.CreateObject("first");
    Transform& second = NewTransform("second");
    done = false;
    Sequence seq = Tweens::CreateSequence()
                       .Append(Tweens::LocalMoveX(first->transform(), 1, 1))
                       .Join(Tweens::LocalMoveX(second, 2, 1))
                       .OnComplete([&] { done = true; });
    EXPECT_EQ(Tweens::CountTarget(first), 1);
    Frames(1, 0.25);
    DestroyNow(first);
    Frames(4, 0.25);
    EXPECT_FALSE(seq.IsActive());
    EXPECT_FALSE(done);
    // The joined move had played 0.25 s of its way to 2 when the sequence died, so it stops at 0.5
    // even though its own object is still there.
    EXPECT_FLOAT_EQ(second.localPosition().x, 0.5f);

    // An owner destroyed first takes its sequence's callbacks with it.
    GameObject* shortLived = world.CreateObject("short lived");
    // Nothing in this sequence moves an object, so the given owner is its only link to one.
    Tweens::CreateSequence(shortLived).AppendInterval(0.5f).AppendCallback([&] { done = true; });
    DestroyNow(shortLived);
    Frames(4, 0.25);
    EXPECT_FALSE(done);
}

TEST_F(SequenceTest, NestedSequencesAndDelays) {
    Transform& t = NewTransform();
    std::vector<std::string> calls;
    Sequence inner = Tweens::CreateSequence()
                         .Append(Tweens::LocalMoveY(t, 1, 0.5f))
                         .AppendCallback([&] { calls.push_back("inner"); })
                         .SetLoops(2, LoopType::Yoyo);
    Sequence outer = Tweens::CreateSequence()
                         .Append(Tweens::LocalMoveX(t, 1, 0.5f).SetDelay(0.5f))
                         .Append(inner)
                         .AppendCallback([&] { calls.push_back("outer"); });
    // The first step counts with its delay, 0.5 + 0.5 = 1 s, and the inner sequence with both of
    // its loops, 2 * 0.5 = 1 s.
    EXPECT_FLOAT_EQ(static_cast<float>(outer.Duration()), 2);
    EXPECT_EQ(Tweens::ActiveCount(), 1);
    Frames(2, 0.25);
    EXPECT_EQ(t.localPosition().x, 0);  // the delay is part of the step
    Frames(2, 0.25);
    EXPECT_EQ(t.localPosition().x, 1);
    Frames(2, 0.25);
    EXPECT_EQ(t.localPosition().y, 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"inner"}));
    Frames(1, 0.25);
    EXPECT_FLOAT_EQ(t.localPosition().y, 0.5f);
    Frames(1, 0.25);
    EXPECT_EQ(t.localPosition().y, 0);
    // The inner callback sits at the turning point of the yoyo, 1.5 s on the outer timeline. The
    // way back does not fire it again, so "outer" follows directly.
    EXPECT_EQ(calls, (std::vector<std::string>{"inner", "outer"}));
    EXPECT_FALSE(inner.IsActive());
}

TEST_F(SequenceTest, StepsArePlayedOnlyByTheirSequence) {
    LogCapture log;
    Transform& t = NewTransform();
    Tween step = Tweens::LocalMoveX(t, 1, 1);
    Sequence seq = Tweens::CreateSequence().Append(step);
    // Calls on the handle of a step are refused with a log line, and the step stays active under
    // its sequence.
    step.Kill();
    step.Complete();
    EXPECT_TRUE(step.IsActive());
    EXPECT_TRUE(log.Contains("killed with its sequence"));
    // A step can go into one sequence only, and a sequence stops taking steps once it plays.
    Sequence other = Tweens::CreateSequence().Append(step);
    EXPECT_TRUE(log.Contains("only a new tween"));
    Frames(2, 0.25);
    seq.Append(Tweens::LocalMoveY(t, 1, 1));
    EXPECT_TRUE(log.Contains("filled before it starts"));
    // Half the distance after 0.5 s shows that the step is advanced once per frame, by the first
    // sequence alone.
    EXPECT_FLOAT_EQ(t.localPosition().x, 0.5f);
    seq.Kill();
    EXPECT_FALSE(step.IsActive());  // steps go with their sequence
    Frames(2, 0.25);
    EXPECT_FLOAT_EQ(t.localPosition().x, 0.5f);
    EXPECT_FLOAT_EQ(t.localPosition().y, 0.5f);  // the refused tween plays on its own
    other.Kill();
}

TEST_F(SequenceTest, SequencesMadeAndKilledInsideCallbacks) {
    Transform& t = NewTransform();
    std::vector<std::string> calls;
    Sequence second;
    Tweens::CreateSequence()
        .Append(Tweens::LocalMoveX(t, 1, 0.5f))
        .AppendCallback([&] {
            calls.push_back("first");
            second = Tweens::CreateSequence()
                         .Append(Tweens::LocalMoveY(t, 1, 0.5f))
                         .AppendCallback([&] { calls.push_back("second"); })
                         .Append(Tweens::LocalMoveY(t, 2, 0.5f));
        })
        .AppendCallback([&] { calls.push_back("stops here"); })
        .AppendCallback([&] { Tweens::KillAll(); })
        .AppendCallback([&] { calls.push_back("never"); });
    Frames(2, 0.25);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "stops here"}));
    EXPECT_FALSE(second.IsActive());  // killed by KillAll in the same pass

    // A sequence holding just a callback has no length, so the first frame runs it. The one made
    // inside starts playing in the next frame and needs two frames to reach its own callback.
    Tweens::CreateSequence().AppendCallback([&] {
        calls.push_back("third");
        Tweens::CreateSequence().Append(Tweens::LocalMoveY(t, 1, 0.5f)).AppendCallback([&] {
            calls.push_back("fourth");
        });
    });
    Frames(1, 0.25);
    EXPECT_EQ(calls.back(), "third");
    Frames(2, 0.25);
    EXPECT_EQ(calls.back(), "fourth");
    EXPECT_EQ(t.localPosition().y, 1);
}

TEST_F(SequenceTest, StepOfADestroyedObjectCannotBeTouchedFromOutside) {
    // A step is freed with its sequence only; freeing it twice would hand one slot to two
    // later tweens.
    LogCapture log;
    GameObject* doomed = world.CreateObject("doomed");
    Transform& kept = NewTransform("kept");
    Tween step = Tweens::LocalMoveX(doomed->transform(), 1, 0.25f).SetDelay(0.25f);
    // Owned by the surviving object, so that destroying the other one ends a step but not the
    // sequence.
    Tweens::CreateSequence(&kept.gameObject())
        .Append(step)
        .Append(Tweens::LocalMoveX(kept, 1, 0.25f));
    DestroyNow(doomed);
    // From is not accepted on a tween that belongs to a sequence, and the refused call must not
    // free the step either.
    step.From();
    EXPECT_TRUE(log.Contains("From"));
    Frames(4, 0.25);
    EXPECT_EQ(kept.localPosition().x, 1);
    EXPECT_EQ(Tweens::ActiveCount(), 0);

    Transform& a = NewTransform("a");
    Transform& b = NewTransform("b");
    // Two new tweens would now share a slot if one had been freed twice. Their ends differ, 1 and
    // 2, so that after half the time 0.5 and 1 show each tween driving its own object.
    Tween ta = Tweens::LocalMoveX(a, 1, 0.5f);
    Tween tb = Tweens::LocalMoveX(b, 2, 0.5f);
    Frames(1, 0.25);
    EXPECT_FLOAT_EQ(a.localPosition().x, 0.5f);
    EXPECT_FLOAT_EQ(b.localPosition().x, 1);
    EXPECT_FALSE(ta == tb);
}
