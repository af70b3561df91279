/*
 * Checks when and in which order posted work runs. An SdkThread runs tasks on its own thread as
 * they fall due by its clock, and a ManualClock makes that moment exact; a MainThreadQueue runs
 * its callbacks on whichever thread calls RunPending. Tasks write to an EventLog, which also
 * records their thread, and the tests compare it once WaitIdle or Advance has returned.
 */
#include "sdk/core/sdk_thread.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <limits>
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
    // Posted first but due last, so running in plain posting order would fail the test.
    thread.PostAfter(300, [&] { log.Add("late"); });
    thread.PostAfter(100, [&] { log.Add("early 1"); });
    thread.PostAfter(100, [&] { log.Add("early 2"); });
    thread.Post([&] { log.Add("now"); });
    thread.WaitIdle();
    EXPECT_EQ(log.Entries(), Entries{"now"});
    // Makes both tasks at 100 due together; with equal due times the order of posting decides. The
    // one at 300 stays waiting.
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
    // Each step posts the next until n is 50, which gives 50 entries. n is copied into the task
    // because the call that posts it has returned by the time it runs. A WaitIdle that looked only
    // at the tasks present when it was called would return with fewer entries.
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
        // Drops the task due at 10, and the later Post is ignored. WaitIdle must still return on a
        // stopped thread.
        thread.Stop();
        thread.Post([&] { log.Add("after stop"); });
        clock->Advance(100);
        thread.WaitIdle();
    }
    clock->Advance(100);  // no listener left behind
    EXPECT_TRUE(log.Entries().empty());
}

TEST(SdkThreadTest, OnTheSystemClockADelayedTaskRunsByItself) {
    // A null clock means the system clock, so the task becomes due in real time and the test has
    // to wait for it.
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

// Whatever the machine's load, the threads of one manual clock run what falls due one task at
// a time, by due time and then posting order across threads, including tasks that those tasks
// post for now, and moving the clock returns only when all of it has run.
TEST(ManualClockTest, TasksOfAllItsThreadsRunInOneOrderBeforeTheMoveReturns) {
    auto clock = std::make_shared<ManualClock>();
    SdkThread a("a", clock), b("b", clock);
    EventLog log;
    for (int i = 0; i < 20; ++i) {
        // Even numbers go to a and odd ones to b, all due at 100, so only the posting order across
        // both threads can put them in sequence.
        SdkThread& thread = i % 2 ? b : a;
        thread.PostAfter(100, [&log, i] { log.Add("due " + std::to_string(i)); });
    }
    a.PostAfter(50, [&] {
        log.Add("a at 50");
        b.Post([&] { log.Add("b, posted by a"); });
    });
    clock->Advance(100);  // no WaitIdle: the move itself runs them
    // What a posts when the clock reads 100 is due at 100, after those posted before it.
    Entries expected{"a at 50"};
    for (int i = 0; i < 20; ++i) expected.push_back("due " + std::to_string(i));
    expected.push_back("b, posted by a");
    EXPECT_EQ(log.Entries(), expected);
    auto threads = log.Threads();
    ASSERT_EQ(threads.size(), expected.size());
    // Index 0 is the task at 50, so the twenty shared ones start at index 1.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(threads[1 + i], i % 2 ? b.id() : a.id());
    EXPECT_EQ(threads.back(), b.id());
}

TEST(ManualClockTest, ADelayAtTheEndOfTimeNeitherWrapsNorRuns) {
    // The clock starts at 1000, so adding the largest delay would overflow. A sum that wrapped to
    // a negative time would be due at once, and the task would run.
    auto clock = std::make_shared<ManualClock>(1000);
    SdkThread thread("test", clock);
    EventLog log;
    thread.PostAfter(std::numeric_limits<int64_t>::max(), [&] { log.Add("never"); });
    clock->Advance(1'000'000);
    EXPECT_TRUE(log.Entries().empty());
}

TEST(ManualClockTest, SetNowMsNeverGoesBack) {
    ManualClock clock(1000);
    // An earlier time is ignored: 500 leaves the clock at 1000, and the Advance by -10 further
    // down leaves it at 1500.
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
    // A run takes only the callbacks queued when it starts and returns how many it ran: 2 here,
    // then 1. A callback that keeps posting can therefore not hold up the run it is in.
    EXPECT_EQ(queue.RunPending(), 2);
    EXPECT_EQ(ran, (Entries{"first", "second"}));
    EXPECT_FALSE(queue.Empty());
    EXPECT_EQ(queue.RunPending(), 1);
    EXPECT_EQ(ran.back(), "posted by first");
}

}  // namespace
}  // namespace sdk
