/*
 * Tells time from the system or from a hand-moved clock that also runs due work. Moving a
 * ManualClock calls RunDue, which has the worker with the earliest due task run it, then looks
 * again until nothing is due. runMutex_ covers a whole run, workersMutex_ just the list; where
 * both are held, runMutex_ is taken first.
 */
#include "sdk/core/sdk_clock.h"

#include <algorithm>
#include <chrono>

namespace sdk {

int64_t SystemClock::NowMs() const {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

int64_t WallClock::NowMs() const {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

void ManualClock::Attach(ClockWorker* worker) {
    std::lock_guard lock(workersMutex_);
    workers_.push_back(worker);
}

// The caller must hold workersMutex_.
bool ManualClock::OnWorkerThread() const {
    return std::any_of(workers_.begin(), workers_.end(),
                       [](const ClockWorker* w) { return w->IsCurrent(); });
}

void ManualClock::Detach(ClockWorker* worker) {
    {
        std::lock_guard lock(workersMutex_);
        // From a task, the RunDue that runs it waits for it and reads the list afresh.
        if (OnWorkerThread()) {
            std::erase(workers_, worker);
            return;
        }
    }
    // Otherwise wait for a RunDue in progress, so a worker is never run after it has gone.
    std::lock_guard run(runMutex_);
    std::lock_guard lock(workersMutex_);
    std::erase(workers_, worker);
}

void ManualClock::Advance(int64_t ms) {
    if (ms > 0) now_.fetch_add(ms);
    RunDue();
}

void ManualClock::SetNowMs(int64_t ms) {
    int64_t current = now_.load();
    // Time never goes back: a failed exchange reloads current, so if another thread has reached
    // 500, setting 300 changes nothing.
    while (ms > current && !now_.compare_exchange_weak(current, ms)) {
    }
    RunDue();
}

int ManualClock::RunDue() {
    {
        std::lock_guard lock(workersMutex_);
        // Waiting for runMutex_ inside a task would deadlock. The outer run reads now_ on each
        // pass and picks up newly due work.
        if (OnWorkerThread()) return 0;
    }
    std::lock_guard run(runMutex_);
    int ran = 0;
    for (;;) {
        ClockWorker* next = nullptr;
        ClockWorker::Due best{};
        {
            std::lock_guard lock(workersMutex_);
            const int64_t now = now_.load();
            for (ClockWorker* worker : workers_) {
                auto due = worker->Earliest();
                if (!due || due->dueMs > now) continue;
                if (!next || due->dueMs < best.dueMs ||
                    (due->dueMs == best.dueMs && due->sequence < best.sequence)) {
                    next = worker;
                    best = *due;
                }
            }
        }
        if (!next) return ran;
        // workersMutex_ is free here, so the task can attach or detach workers.
        next->RunEarliest();
        ++ran;
    }
}

}  // namespace sdk
