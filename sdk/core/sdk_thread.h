#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <queue>
#include <string>
#include <thread>
#include <vector>

#include "sdk/core/sdk_clock.h"

namespace sdk {

// The worker thread of one vendor service stand-in. Real SDKs answer on threads of their own;
// so do ours: every callback to the game runs here, one at a time, in the order the tasks fall
// due (tasks due at the same moment run in the order they were posted).
//
// On the system clock the thread sleeps until its next task is due or a new one is posted. On
// a manual clock it sleeps until the clock runs its next task (see ManualClock): a run is then
// the same on any machine, and the thread is never woken for nothing.
//
// Create and destroy it on one thread (the main thread), never from one of its own tasks.
// Destroying it drops the tasks that have not run.
class SdkThread final : private ClockWorker {
  public:
    SdkThread(std::string name, std::shared_ptr<SdkClock> clock);
    ~SdkThread();
    SdkThread(const SdkThread&) = delete;
    SdkThread& operator=(const SdkThread&) = delete;

    void Post(std::function<void()> task) { PostAfter(0, std::move(task)); }
    // Runs `task` once the clock has moved on by delayMs from now.
    void PostAfter(int64_t delayMs, std::function<void()> task);

    // Blocks until no task is running and none is due on the clock now (on a manual clock: runs
    // what is due, of every thread on that clock). Called from the thread itself it returns
    // at once.
    void WaitIdle();

    // Stops the thread; later posts are dropped. The destructor calls it.
    void Stop();

    bool IsCurrent() const override { return std::this_thread::get_id() == thread_.get_id(); }
    std::thread::id id() const { return thread_.get_id(); }
    const std::string& name() const { return name_; }
    SdkClock& clock() const { return *clock_; }
    const std::shared_ptr<SdkClock>& sharedClock() const { return clock_; }

  private:
    struct Task {
        int64_t dueMs;
        uint64_t sequence;
        std::function<void()> run;
    };
    struct Later {
        bool operator()(const Task& a, const Task& b) const {
            return a.dueMs != b.dueMs ? a.dueMs > b.dueMs : a.sequence > b.sequence;
        }
    };

    // ClockWorker, for a manual clock.
    std::optional<Due> Earliest() const override;
    void RunEarliest() override;

    void Run();
    void RunTop(std::unique_lock<std::mutex>& lock);  // runs tasks_.top() off the lock
    bool SomethingDue() const;                        // with mutex_ held

    std::string name_;
    std::shared_ptr<SdkClock> clock_;
    const bool manual_;  // the clock runs the tasks

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::priority_queue<Task, std::vector<Task>, Later> tasks_;
    uint64_t nextSequence_ = 0;
    bool running_ = false;  // a task is being run
    bool granted_ = false;  // manual clock: run the top task now
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace sdk
