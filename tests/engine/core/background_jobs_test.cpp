#include "engine/core/background_jobs.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>
#include <vector>

namespace engine {
namespace {

// A thread that waits for the pool takes the oldest queued job and runs it itself; with the
// queue empty it is told so and runs nothing.
TEST(BackgroundJobs, AWaitingThreadRunsTheOldestQueuedJobItself) {
    BackgroundJobs pool(1);
    std::promise<void> release;
    std::promise<void> busy;
    pool.Run([&] {
        busy.set_value();
        release.get_future().wait();  // the only worker is held here
    });
    busy.get_future().wait();

    std::thread::id first, second;
    pool.Run([&] { first = std::this_thread::get_id(); });
    pool.Run([&] { second = std::this_thread::get_id(); });
    EXPECT_TRUE(pool.RunOne());
    EXPECT_EQ(first, std::this_thread::get_id());
    EXPECT_EQ(second, std::thread::id());  // still queued
    EXPECT_TRUE(pool.RunOne());
    EXPECT_EQ(second, std::this_thread::get_id());
    EXPECT_FALSE(pool.RunOne());
    release.set_value();
}

// A job given first runs before those already queued (the freeing of a finished stage's
// pictures, ahead of the next stage's decodes), the rest keep their order.
TEST(BackgroundJobs, AJobGivenFirstRunsBeforeTheQueuedOnes) {
    BackgroundJobs pool(1);
    std::promise<void> release;
    std::promise<void> busy;
    pool.Run([&] {
        busy.set_value();
        release.get_future().wait();
    });
    busy.get_future().wait();

    std::vector<int> order;  // written by this thread only: the worker stays held
    pool.Run([&] { order.push_back(1); });
    pool.Run([&] { order.push_back(2); });
    pool.RunFirst([&] { order.push_back(0); });
    while (pool.RunOne()) {
    }
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    release.set_value();
}

}  // namespace
}  // namespace engine
