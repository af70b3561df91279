#include "sdk/core/sdk_thread.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <mutex>

#include "sdk/core/main_thread_queue.h"
#include "sdk/sdk_test_support.h"

namespace sdk {
namespace {

using sdk_testing::EventLog;
using Entries = std::vector<std::string>;

TEST(SdkThreadTest, TasksRunByDueTimeThenInTheOrderPosted) {
    auto clock = std::make_shared<ManualClock>();
    SdkThread thread("test", clock);
    EventLog log;
    thread.PostAfter(300, [&] { log.Add("late"); });
    thread.PostAfter(100, [&] { log.Add("early 1"); });
    thread.PostAfter(100, [&] { log.Add("early 2"); });
    thread.Post([&] { log.Add("now"); });
    thread.WaitIdle();
    EXPECT_EQ(log.Entries(), Entries{"now"});
    clock->Advance(100);
    thread.WaitIdle();
    EXPECT_EQ(log.Entries(), (Entries{"now", "early 1", "early 2"}));
    clock->Advance(1000);
    thread.WaitIdle();
    EXPECT_EQ(log.Entries(), (Entries{"now", "early 1", "early 2", "late"}));
    for (auto id : log.Threads()) EXPECT_EQ(id, thread.id());
}

TEST(SdkThreadTest, ATaskMayPostMoreAndWaitIdleWaitsForThoseDueNow) {
    auto clock = std::make_shared<ManualClock>();
    SdkThread thread("test", clock);
    EventLog log;
    std::function<void(int)> chain = [&](int n) {
        log.Add(std::to_string(n));
        if (n < 50) thread.Post([&, n] { chain(n + 1); });
    };
    thread.Post([&] { chain(1); });
    thread.WaitIdle();
    EXPECT_EQ(log.Entries().size(), 50u);
}

TEST(SdkThreadTest, StoppingDropsWhatHasNotRunAndLaterPosts) {
    auto clock = std::make_shared<ManualClock>();
    EventLog log;
    {
        SdkThread thread("test", clock);
        thread.PostAfter(10, [&] { log.Add("pending"); });
        thread.Stop();
        thread.Post([&] { log.Add("after stop"); });
        clock->Advance(100);
        thread.WaitIdle();
    }
    clock->Advance(100);  // no listener left behind
    EXPECT_TRUE(log.Entries().empty());
}

TEST(SdkThreadTest, OnTheSystemClockADelayedTaskRunsByItself) {
    SdkThread thread("test", nullptr);
    std::mutex mutex;
    std::condition_variable ran;
    bool done = false;
    thread.PostAfter(5, [&] {
        std::lock_guard lock(mutex);
        done = true;
        ran.notify_all();
    });
    std::unique_lock lock(mutex);
    EXPECT_TRUE(ran.wait_for(lock, std::chrono::seconds(10), [&] { return done; }));
}

TEST(ManualClockTest, SetNowMsNeverGoesBack) {
    ManualClock clock(1000);
    clock.SetNowMs(500);
    EXPECT_EQ(clock.NowMs(), 1000);
    clock.SetNowMs(1500);
    EXPECT_EQ(clock.NowMs(), 1500);
    clock.Advance(-10);
    EXPECT_EQ(clock.NowMs(), 1500);
}

TEST(MainThreadQueueTest, CallbacksPostedWhileRunningWaitForTheNextRun) {
    MainThreadQueue queue;
    Entries ran;
    queue.Post([&] {
        ran.push_back("first");
        queue.Post([&] { ran.push_back("posted by first"); });
    });
    queue.Post([&] { ran.push_back("second"); });
    EXPECT_EQ(queue.RunPending(), 2);
    EXPECT_EQ(ran, (Entries{"first", "second"}));
    EXPECT_FALSE(queue.Empty());
    EXPECT_EQ(queue.RunPending(), 1);
    EXPECT_EQ(ran.back(), "posted by first");
}

}  // namespace
}  // namespace sdk
