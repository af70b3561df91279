/*
 * Holds a queue of timed tasks and runs them one at a time on a thread of its own. Posts push
 * under mutex_; the thread pops the earliest task and runs it with the mutex released. On a clock
 * that advances by itself the thread times its own sleeps, while on a manual one RunEarliest
 * grants it a single task and waits on idle_ until that has run. Stopping ends the waits and
 * discards what is left.
 */
#include "sdk/core/sdk_thread.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <limits>

#include "engine/core/log.h"

namespace sdk {

namespace {

// now + delay, held at the end of time rather than wrapping.
int64_t DueAt(int64_t now, int64_t delayMs) {
    // A zero or negative delay means due now. The test below subtracts so that it cannot overflow
    // itself: with now 5 below the maximum and a delay of 10, the result is the maximum.
    if (delayMs <= 0) return now;
    if (now > std::numeric_limits<int64_t>::max() - delayMs)
        return std::numeric_limits<int64_t>::max();
    return now + delayMs;
}

}  // namespace

SdkThread::SdkThread(std::string name, std::shared_ptr<SdkClock> clock)
    : name_(std::move(name)),
      clock_(clock ? std::move(clock) : std::make_shared<SystemClock>()),
      manual_(!clock_->AdvancesByItself()) {
    thread_ = std::thread([this] { Run(); });
    if (manual_) clock_->Attach(this);
}

SdkThread::~SdkThread() {
    Stop();
}

void SdkThread::Stop() {
    {
        std::lock_guard lock(mutex_);
        if (stopping_ && !thread_.joinable()) return;
        // Set before the join: it ends the waits in Run, RunEarliest and WaitIdle, and makes
        // PostAfter drop new tasks.
        stopping_ = true;
        wake_.notify_all();
        idle_.notify_all();
    }
    if (manual_) clock_->Detach(this);
    if (thread_.joinable()) thread_.join();
    std::lock_guard lock(mutex_);
    tasks_ = {};
}

void SdkThread::PostAfter(int64_t delayMs, std::function<void()> task) {
    if (!task) return;
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    tasks_.push({DueAt(clock_->NowMs(), delayMs), clock_->NextSequence(), std::move(task)});
    // On a manual clock the clock decides when it runs; nothing to wake for.
    if (!manual_) wake_.notify_all();
}

bool SdkThread::SomethingDue() const {
    return !tasks_.empty() && tasks_.top().dueMs <= clock_->NowMs();
}

std::optional<ClockWorker::Due> SdkThread::Earliest() const {
    std::lock_guard lock(mutex_);
    if (stopping_ || tasks_.empty()) return std::nullopt;
    return Due{tasks_.top().dueMs, tasks_.top().sequence};
}

void SdkThread::RunEarliest() {
    std::unique_lock lock(mutex_);
    if (stopping_ || tasks_.empty()) return;
    granted_ = true;
    wake_.notify_all();
    idle_.wait(lock, [this] { return stopping_ || !granted_; });
}

void SdkThread::WaitIdle() {
    // A task waiting here would wait for running_ to clear, which happens only after that task
    // returns.
    if (IsCurrent()) return;
    if (manual_) {
        clock_->RunDue();
        return;
    }
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return stopping_ || (!running_ && !SomethingDue()); });
}

void SdkThread::RunTop(std::unique_lock<std::mutex>& lock) {
    Task task = tasks_.top();
    // Popped before the lock is released, so posts made by the running task can reorder the queue
    // freely.
    tasks_.pop();
    running_ = true;
    lock.unlock();
    try {
        task.run();
    } catch (const std::exception& e) {
        engine::Log::Error(name_ + " thread: a callback threw: " + e.what());
    } catch (...) {
        engine::Log::Error(name_ + " thread: a callback threw");
    }
    task.run = nullptr;  // its captures die here, off the lock
    lock.lock();
    running_ = false;
}

void SdkThread::Run() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (manual_) {
            wake_.wait(lock, [this] { return stopping_ || granted_; });
            if (stopping_) break;
            if (!tasks_.empty()) RunTop(lock);
            // Cleared only after the task has run, because this is what lets RunEarliest return.
            granted_ = false;
            idle_.notify_all();
            continue;
        }
        if (tasks_.empty()) {
            idle_.notify_all();
            wake_.wait(lock);
            continue;
        }
        int64_t wait = tasks_.top().dueMs - clock_->NowMs();
        if (wait > 0) {
            idle_.notify_all();
            // A task due at the end of time must not overflow the wait's deadline.
            wake_.wait_for(lock, std::chrono::milliseconds(std::min<int64_t>(wait, 3'600'000)));
            // The wake may be early, after a new post or a capped wait, so the top task is looked
            // at afresh.
            continue;
        }
        RunTop(lock);
    }
    granted_ = false;
    idle_.notify_all();
}

}  // namespace sdk
