/*
 * Checks the static queue that carries work from other threads to the thread calling RunPending.
 * One test races a producer thread against the draining loop; the other queues work from inside a
 * running task. Both clear the queue first, because it is shared by the whole process.
 */
#include "game/ads/ThreadDispatcher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// Work queued from the network's thread runs on the main thread, in the order it was queued,
// even while the main thread is draining at the same time.
TEST(ThreadDispatcherTest, WorkFromAnotherThreadRunsOnTheMainThreadInOrder) {
    ThreadDispatcher::Clear();
    constexpr int kCount = 5000;
    const auto mainThread = std::this_thread::get_id();
    // Not guarded by a lock: tasks are expected to run only on the draining thread, and
    // offMainThread records it if one does not.
    std::vector<int> ran;
    std::atomic<bool> offMainThread{false};
    std::atomic<bool> producerDone{false};

    std::thread network([&] {
        for (int i = 0; i < kCount; ++i)
            ThreadDispatcher::Enqueue([&, i] {
                if (std::this_thread::get_id() != mainThread) offMainThread = true;
                ran.push_back(i);
            });
        producerDone = true;
    });
    int frames = 0;
    // producerDone is read first; once it is true nothing more will be queued, so an empty queue
    // then means the end.
    while (!producerDone || !ThreadDispatcher::adEventsQueueEmpty) {
        ThreadDispatcher::RunPending();
        ++frames;
    }
    network.join();
    ThreadDispatcher::RunPending();

    ASSERT_EQ(ran.size(), static_cast<size_t>(kCount));
    for (int i = 0; i < kCount; ++i) ASSERT_EQ(ran[i], i);
    EXPECT_FALSE(offMainThread);
    EXPECT_TRUE(ThreadDispatcher::adEventsQueueEmpty);
}

TEST(ThreadDispatcherTest, WorkQueuedWhileRunningWaitsForTheNextFrame) {
    ThreadDispatcher::Clear();
    std::vector<int> ran;
    ThreadDispatcher::Enqueue([&] {
        ran.push_back(1);
        // Queued in the middle of the first drain, so it runs after 2 although 2 does not depend
        // on it.
        ThreadDispatcher::Enqueue([&] { ran.push_back(3); });
    });
    ThreadDispatcher::Enqueue([&] { ran.push_back(2); });
    EXPECT_EQ(ThreadDispatcher::RunPending(), 2);
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    EXPECT_FALSE(ThreadDispatcher::adEventsQueueEmpty);
    EXPECT_EQ(ThreadDispatcher::RunPending(), 1);
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
}

}  // namespace
