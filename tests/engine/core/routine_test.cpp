/*
 * Drives coroutines through World::Tick and reads their progress from the strings they append to a
 * component's steps. The tests cover what wakes each kind of wait, and what ends a routine early:
 * its handle, or the switching off or destruction of its object. The world's routine count shows
 * whether anything is still scheduled, while steps shows whether a body ran on.
 */
#include "engine/core/routine.h"

#include <gtest/gtest.h>

#include "engine/core/world.h"

using namespace engine;

namespace {

struct Scripted : Component {
    std::vector<std::string> steps;

    Routine Waits() {
        steps.push_back("start");
        co_await NextFrame{};
        steps.push_back("frame");
        co_await WaitForSeconds{0.5};
        steps.push_back("game");
        co_await WaitForSecondsRealtime{0.5};
        steps.push_back("real");
        co_await Child();
        steps.push_back("after child");
    }
    // Awaited by Waits, which goes on in the same tick in which this one finishes.
    Routine Child() {
        steps.push_back("child");
        co_await NextFrame{};
        steps.push_back("child done");
    }
    // Read by UntilFlag through this, so a test can release the wait by setting it from outside.
    bool flag = false;
    Routine UntilFlag() {
        co_await WaitUntil{[this] { return flag; }};
        steps.push_back("flag");
    }
    // Adds one step per tick and never returns, so it ends only when something stops it.
    Routine Forever() {
        for (;;) {
            steps.push_back("tick");
            co_await NextFrame{};
        }
    }
};

}  // namespace

TEST(Routines, WaitForFramesGameTimeRealTimeAndNestedRoutines) {
    World world;
    auto* s = world.CreateObject("a")->AddComponent<Scripted>();
    s->StartRoutine(s->Waits());
    // StartRoutine runs the body up to its first wait before it returns, so no tick is needed for
    // this step.
    EXPECT_EQ(s->steps, (std::vector<std::string>{"start"}));
    world.Tick(0.1);
    EXPECT_EQ(s->steps.back(), "frame");
    // Game time is paused: real time still moves the real-time wait, not the game-time one.
    world.clock().timeScale = 0;
    // Ten ticks of 0.1 are a full real second, twice the 0.5 wait, yet at time scale 0 none of it
    // counts as game time.
    for (int i = 0; i < 10; ++i) world.Tick(0.1);
    EXPECT_EQ(s->steps.back(), "frame");
    world.clock().timeScale = 1;
    for (int i = 0; i < 5; ++i) world.Tick(0.1);
    EXPECT_EQ(s->steps.back(), "game");
    // The real-time wait began when "game" was logged, so it takes five more ticks of 0.1. "real"
    // and "child" then land in the same tick, because the nested routine starts without waiting
    // for a frame.
    for (int i = 0; i < 5; ++i) world.Tick(0.1);
    EXPECT_EQ(s->steps.back(), "child");
    world.Tick(0.1);
    EXPECT_EQ(s->steps, (std::vector<std::string>{"start", "frame", "game", "real", "child",
                                                  "child done", "after child"}));
    EXPECT_EQ(world.routines().Count(), 0u);
}

TEST(Routines, StopWithTheirObjectAndByHandle) {
    World world;
    GameObject* go = world.CreateObject("a");
    auto* s = go->AddComponent<Scripted>();
    RoutineHandle forever = s->StartRoutine(s->Forever());
    s->StartRoutine(s->UntilFlag());
    world.Tick(0.1);
    EXPECT_EQ(world.routines().Count(), 2u);

    s->StopRoutine(forever);
    size_t ticks = s->steps.size();
    world.Tick(0.1);
    // UntilFlag is still scheduled but adds nothing while the flag is false, so an unchanged size
    // shows that Forever has stopped.
    EXPECT_EQ(s->steps.size(), ticks);

    // Deactivation stops the rest; reactivating does not bring them back.
    go->SetActive(false);
    EXPECT_EQ(world.routines().Count(), 0u);
    // The flag is raised before the next tick so that a surviving UntilFlag would log "flag" and
    // be noticed.
    s->flag = true;
    go->SetActive(true);
    world.Tick(0.1);
    EXPECT_TRUE(std::find(s->steps.begin(), s->steps.end(), "flag") == s->steps.end());

    // Destroying the object stops a routine started afterwards too.
    s->StartRoutine(s->Forever());
    world.Destroy(go);
    world.Tick(0.1);
    EXPECT_EQ(world.routines().Count(), 0u);
}

TEST(Routines, ARoutineThatSwitchesOffItsOwnObjectEndsCleanly) {
    World world;
    struct SelfStopper : Component {
        int after = 0;
        Routine Run() {
            co_await NextFrame{};
            gameObject().SetActive(false);  // stops this very routine while it runs
            ++after;
            co_await NextFrame{};
            ++after;
        }
    };
    GameObject* go = world.CreateObject("a");
    auto* s = go->AddComponent<SelfStopper>();
    s->StartRoutine(s->Run());
    world.Tick(0.1);
    // If the routine were still scheduled, this second tick would resume it and raise after to 2.
    world.Tick(0.1);
    EXPECT_EQ(s->after, 1);
    EXPECT_EQ(world.routines().Count(), 0u);
}

TEST(Routines, InactiveObjectsCannotStartRoutines) {
    World world;
    GameObject* go = world.CreateObject("a");
    auto* s = go->AddComponent<Scripted>();
    go->SetActive(false);
    // Calling Forever only makes the routine. Its body does not run until StartRoutine accepts it,
    // which is why steps stays empty.
    EXPECT_FALSE(s->StartRoutine(s->Forever()));
    EXPECT_TRUE(s->steps.empty());
}
