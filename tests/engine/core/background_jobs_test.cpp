#include "engine/core/background_jobs.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <mutex>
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

// Jobs queued while the pool is held wait; a job given first and alone then runs before them,
// and none of them starts until it is done, however many workers are free.
TEST(BackgroundJobs, AJobGivenFirstAloneRunsBeforeAndApartFromTheQueuedOnes) {
    auto pool = std::make_unique<BackgroundJobs>(3);
    std::mutex mutex;
    std::vector<int> order;
    int runningWithTheFirst = 0;
    bool firstRunning = false;
    const auto note = [&](int job) {
        std::lock_guard lock(mutex);
        if (firstRunning) ++runningWithTheFirst;
        order.push_back(job);
    };
    {
        BackgroundJobs::Held held(*pool);
        for (int job = 1; job <= 4; ++job) pool->Run([&, job] { note(job); });
        EXPECT_FALSE(pool->RunOne());  // held: nothing may start
        pool->RunFirstAlone([&] {
            {
                std::lock_guard lock(mutex);
                firstRunning = true;
                order.push_back(0);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            std::lock_guard lock(mutex);
            firstRunning = false;
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::lock_guard lock(mutex);
        EXPECT_TRUE(order.empty());
    }
    pool.reset();  // finishes the queue
    std::lock_guard lock(mutex);
    ASSERT_EQ(order.size(), 5u);
    EXPECT_EQ(order[0], 0);
    EXPECT_EQ(runningWithTheFirst, 0);
}

// Every part runs exactly once. With the only worker held by a long job, the caller does them
// all itself rather than wait for it, and takes on none of the queued jobs.
TEST(BackgroundJobs, PartsAreSharedOutAndACallerWithBusyWorkersDoesThemAllAlone) {
    BackgroundJobs pool(3);
    std::vector<std::atomic<int>> runs(64);
    pool.RunParts(64, [&](int part) { runs[part].fetch_add(1); });
    for (const auto& n : runs) EXPECT_EQ(n.load(), 1);

    BackgroundJobs one(1);
    std::promise<void> release;
    std::promise<void> busy;
    one.Run([&] {
        busy.set_value();
        release.get_future().wait();
    });
    busy.get_future().wait();
    bool queuedRan = false;
    one.Run([&] { queuedRan = true; });
    std::vector<std::thread::id> by(8);
    one.RunParts(8, [&](int part) { by[part] = std::this_thread::get_id(); });
    for (const auto& id : by) EXPECT_EQ(id, std::this_thread::get_id());
    EXPECT_FALSE(queuedRan);
    release.set_value();
}

}  // namespace
}  // namespace engine
