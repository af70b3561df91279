#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

namespace sdk {

// A service thread whose tasks a manual clock runs in turn (SdkThread is the one there is).
class ClockWorker {
  public:
    struct Due {
        int64_t dueMs;
        uint64_t sequence;  // the clock's posting order, across all its workers
    };
    virtual ~ClockWorker() = default;
    // The worker's earliest task, if it has one. Safe from any thread.
    virtual std::optional<Due> Earliest() const = 0;
    // Runs the earliest task on the worker's own thread and returns once it has run.
    virtual void RunEarliest() = 0;
    // True on the worker's own thread.
    virtual bool IsCurrent() const = 0;
};

// The time the service stand-ins run on: load latencies, readiness delays and the rewarded
// countdown are all measured on it. The game uses the system clock; tests and headless runs
// use a manual clock they move themselves, so every delay lands on a known step.
class SdkClock {
  public:
    virtual ~SdkClock() = default;

    // Milliseconds since an arbitrary start; never goes back. Safe from any thread.
    virtual int64_t NowMs() const = 0;

    // True when time passes on its own: each service thread then runs its tasks as they fall
    // due. A clock that does not runs them itself, one at a time, when it is moved.
    virtual bool AdvancesByItself() const = 0;

    // Workers of a clock that does not advance by itself. Attach before the first post,
    // detach before the worker goes.
    virtual void Attach(ClockWorker*) {}
    virtual void Detach(ClockWorker*) {}
    // Runs the tasks due now on a clock that does not advance by itself; returns how many ran.
    virtual int RunDue() { return 0; }

    // Posting order shared by every thread on this clock: tasks due at the same moment run in
    // the order they were posted, whichever threads they were posted to.
    uint64_t NextSequence() { return sequence_.fetch_add(1); }

  private:
    std::atomic<uint64_t> sequence_{0};
};

class SystemClock final : public SdkClock {
  public:
    int64_t NowMs() const override;
    bool AdvancesByItself() const override { return true; }
};

// The calendar clock. Unlike the system clock it runs on while the device sleeps, so what ages
// in hours (a loaded app-open ad) ages across a night too; the player may set it back, which
// only makes things look younger.
class WallClock final : public SdkClock {
  public:
    int64_t NowMs() const override;
    bool AdvancesByItself() const override { return true; }
};

// A clock that moves only when told to, for tests and headless runs. Moving it runs every task
// that has fallen due, on its own thread but one at a time, earliest first (posting order
// among equals), including the tasks those tasks post for now, and returns when none is due.
// So the same posts and the same moves give the same callbacks in the same order, on a busy
// machine or on one CPU; a thread with nothing due is not woken at all.
class ManualClock final : public SdkClock {
  public:
    explicit ManualClock(int64_t startMs = 0) : now_(startMs) {}

    int64_t NowMs() const override { return now_.load(); }
    bool AdvancesByItself() const override { return false; }
    void Attach(ClockWorker* worker) override;
    void Detach(ClockWorker* worker) override;

    void Advance(int64_t ms);
    // For headless runs that follow their own virtual time; earlier values only run what is due.
    void SetNowMs(int64_t ms);

    // Runs every task due now (see the class comment). Called from a task, it returns at once:
    // the move that is running that task runs the rest. Returns how many tasks ran.
    int RunDue() override;

  private:
    bool OnWorkerThread() const;  // with workersMutex_ held

    std::atomic<int64_t> now_;
    std::mutex runMutex_;  // one RunDue at a time
    mutable std::mutex workersMutex_;
    std::vector<ClockWorker*> workers_;
};

}  // namespace sdk
