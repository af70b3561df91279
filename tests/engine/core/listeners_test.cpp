/*
 * Checks the listener list on its own and then the engine's lists that follow the same rule. Most
 * tests have listeners write their names into a Calls vector and compare it with the expected
 * order, so a missing, extra or misplaced call shows up alike. The hard cases are changes made
 * from inside a running raise: removing, adding, raising again or destroying the list.
 */
#include "engine/core/listeners.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/scene_event.h"
#include "engine/core/log.h"
#include "engine/device/device.h"
#include "engine/scratch/progress_event.h"

namespace engine {
namespace {

using Calls = std::vector<std::string>;

TEST(Listeners, RunInOrderOfAddingHigherOrderFirst) {
    Listeners<void(int)> list;
    Calls calls;
    list.Add([&](int v) { calls.push_back("a" + std::to_string(v)); });
    list.Add([&](int) { calls.push_back("top"); }, 5);
    list.Add([&](int) { calls.push_back("b"); });
    // Equal orders keep the order of adding, so top2 follows top, and both come before the two
    // listeners added with the default order.
    list.Add([&](int) { calls.push_back("top2"); }, 5);
    list.Raise(1);
    EXPECT_EQ(calls, (Calls{"top", "top2", "a1", "b"}));
    EXPECT_EQ(list.size(), 4u);
}

TEST(Listeners, RemovedDuringARaiseAreNotCalledAndAddedOnesWaitForTheNext) {
    Listeners<void()> list;
    Calls calls;
    int self = 0, later = 0;
    self = list.Add([&] {
        calls.push_back("self");
        // self is captured by reference because the id is known only once Add has returned, after
        // the lambda was made.
        list.Remove(self);
    });
    list.Add([&] {
        calls.push_back("meddler");
        list.Remove(later);
        const int added = list.Add([&] { calls.push_back("added"); });
        list.Remove(list.Add([&] { calls.push_back("added and removed"); }));
        EXPECT_NE(added, 0);
    });
    later = list.Add([&] { calls.push_back("later"); });
    EXPECT_EQ(list.size(), 3u);

    list.Raise();
    EXPECT_EQ(calls, (Calls{"self", "meddler"}));
    EXPECT_EQ(list.size(), 2u);  // the meddler and the one it added
    calls.clear();
    // The meddler adds another "added" in this raise as well. That one waits for a third, so the
    // name appears once, from the listener added the first time.
    list.Raise();
    EXPECT_EQ(calls, (Calls{"meddler", "added"}));
}

TEST(Listeners, ANestedRaiseFollowsTheSameRule) {
    Listeners<void(int)> list;
    Calls calls;
    int second = 0;
    list.Add([&](int depth) {
        calls.push_back("first" + std::to_string(depth));
        if (depth == 0) {
            // The inner raise runs both listeners at depth 1 while second is still listed. It is
            // removed only afterwards, so the outer raise skips it and second0 never appears.
            list.Raise(1);
            list.Remove(second);
        }
    });
    second = list.Add([&](int depth) { calls.push_back("second" + std::to_string(depth)); });
    list.Raise(0);
    EXPECT_EQ(calls, (Calls{"first0", "first1", "second1"}));
}

TEST(Listeners, AListenerMayDestroyTheListAndTheRestAreSkipped) {
    auto list = std::make_unique<Listeners<void()>>();
    Calls calls;
    list->Add([&] {
        calls.push_back("first");
        // Raise is still running when its list goes away, so it must not touch the list once this
        // call returns.
        list.reset();
    });
    list->Add([&] { calls.push_back("second"); });
    list->Raise();
    EXPECT_EQ(calls, (Calls{"first"}));
}

TEST(Listeners, RaiseUntilTrueStopsAtTheFirstThatKeepsIt) {
    Listeners<bool(int)> list;
    Calls calls;
    list.Add([&](int) { return calls.push_back("low"), true; }, 0);
    // The comma records the call and then gives the answer: for 1 it is false and the raise goes
    // on to low, for 2 it is true and low is not asked.
    list.Add([&](int v) { return calls.push_back("high"), v > 1; }, 9);
    EXPECT_TRUE(list.RaiseUntilTrue(1));
    EXPECT_EQ(calls, (Calls{"high", "low"}));
    calls.clear();
    EXPECT_TRUE(list.RaiseUntilTrue(2));
    EXPECT_EQ(calls, (Calls{"high"}));
    EXPECT_FALSE(Listeners<bool(int)>().RaiseUntilTrue(2));
}

TEST(Listeners, ASubscriptionEndsWithItsOwnerAndOutlivesTheListHarmlessly) {
    Calls calls;
    Listeners<void()> list;
    {
        Subscription scoped = list.Subscribe([&] { calls.push_back("scoped"); });
        // The move hands over the listener, so it ends with moved at the closing brace and the
        // second Raise adds no call.
        Subscription moved = std::move(scoped);
        EXPECT_FALSE(scoped.active());
        EXPECT_TRUE(moved.active());
        list.Raise();
    }
    list.Raise();
    EXPECT_EQ(calls, (Calls{"scoped"}));
    EXPECT_TRUE(list.empty());

    Subscription outliving;
    {
        Listeners<void()> shortLived;
        outliving = shortLived.Subscribe([] {});
    }
    outliving.Reset();  // the list is gone: nothing to do, nothing touched
    EXPECT_FALSE(outliving.active());
}

TEST(Listeners, AnIdRemovesOnlyFromItsOwnListAndACopyKeepsTheIds) {
    Listeners<void()> one, two;
    Calls calls;
    const int id = one.Add([&] { calls.push_back("one"); });
    two.Add([&] { calls.push_back("two"); });
    // Both lists have had one listener added, so ids counted separately in each list would clash
    // here and remove the wrong one.
    two.Remove(id);
    Listeners<void()> copy = one;
    one.Remove(id);
    one.Raise();
    two.Raise();
    copy.Raise();
    EXPECT_EQ(calls, (Calls{"two", "one"}));
    copy.Remove(id);
    EXPECT_TRUE(copy.empty());
}

// Every list of the engine keeps the one rule: a listener removed during a raise is not called
// later in that raise, one added during it first runs on the next.
struct ListOwner {
    const char* name;
    std::function<int(std::function<void()>)> add;
    std::function<void(int)> remove;
    std::function<void()> raise;
};

TEST(Listeners, EveryEngineListKeepsTheRuleForChangesDuringARaise) {
    SceneEvent sceneEvent;
    ProgressEvent progressEvent;
    const std::vector<ListOwner> owners = {
        {"scene event", [&](auto fn) { return sceneEvent.AddListener(fn); },
         [&](int id) { sceneEvent.RemoveListener(id); }, [&] { sceneEvent.Invoke(); }},
        {"progress event",
         [&](auto fn) { return progressEvent.AddListener([fn](float) { fn(); }); },
         [&](int id) { progressEvent.RemoveListener(id); }, [&] { progressEvent.Invoke(0.5f); }},
        {"low memory", [](auto fn) { return Device::AddLowMemoryListener(fn); },
         [](int id) { Device::RemoveLowMemoryListener(id); }, [] { Device::RaiseLowMemory(); }},
        {"log sinks",
         [](auto fn) {
             // A sink also hears unrelated log lines, so only this exact text counts as the raise.
             return Log::AddSink([fn](LogLevel, std::string_view text) {
                 if (text == "listener rule") fn();
             });
         },
         [](int id) { Log::RemoveSink(id); }, [] { Log::Info("listener rule"); }},
    };
    for (const ListOwner& owner : owners) {
        SCOPED_TRACE(owner.name);
        Calls calls;
        int later = 0, added = 0;
        const int meddler = owner.add([&] {
            calls.push_back("meddler");
            owner.remove(later);
            // Added only once, so the second raise has a single "added" to call. Removing later
            // again in that raise must do nothing, as its id is already gone.
            if (!added) added = owner.add([&] { calls.push_back("added"); });
        });
        later = owner.add([&] { calls.push_back("later"); });
        owner.raise();
        EXPECT_EQ(calls, (Calls{"meddler"}));
        calls.clear();
        owner.raise();
        EXPECT_EQ(calls, (Calls{"meddler", "added"}));
        // The low memory and log lists are reached through static calls and outlive this test,
        // while the listeners refer to locals of the loop. Left in place, they would be called
        // with dead references.
        owner.remove(meddler);
        owner.remove(added);
    }
}

}  // namespace
}  // namespace engine
