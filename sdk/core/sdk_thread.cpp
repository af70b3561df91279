#include "sdk/core/sdk_thread.h"

#include <chrono>
#include <exception>

#include "engine/core/log.h"

namespace sdk {

SdkThread::SdkThread(std::string name, std::shared_ptr<SdkClock> clock)
    : name_(std::move(name)), clock_(clock ? std::move(clock) : std::make_shared<SystemClock>()) {
    if (!clock_->AdvancesByItself()) {
        clockSubscription_ = clock_->Subscribe([this] {
            std::lock_guard lock(mutex_);
            wake_.notify_all();
            idle_.notify_all();
        });
    }
    thread_ = std::thread([this] { Run(); });
}

SdkThread::~SdkThread() {
    Stop();
}

void SdkThread::Stop() {
    {
        std::lock_guard lock(mutex_);
        if (stopping_ && !thread_.joinable()) return;
        stopping_ = true;
        wake_.notify_all();
        idle_.notify_all();
    }
    if (thread_.joinable()) thread_.join();
    if (clockSubscription_) {
        clock_->Unsubscribe(clockSubscription_);
        clockSubscription_ = 0;
    }
    std::lock_guard lock(mutex_);
    tasks_ = {};
}

void SdkThread::PostAfter(int64_t delayMs, std::function<void()> task) {
    if (!task) return;
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    tasks_.push({clock_->NowMs() + (delayMs > 0 ? delayMs : 0), nextSequence_++, std::move(task)});
    wake_.notify_all();
}

bool SdkThread::SomethingDue() const {
    return !tasks_.empty() && tasks_.top().dueMs <= clock_->NowMs();
}

void SdkThread::WaitIdle() {
    if (IsCurrent()) return;
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return stopping_ || (!running_ && !SomethingDue()); });
}

void SdkThread::Run() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (tasks_.empty()) {
            idle_.notify_all();
            wake_.wait(lock);
            continue;
        }
        int64_t wait = tasks_.top().dueMs - clock_->NowMs();
        if (wait > 0) {
            idle_.notify_all();
            if (clock_->AdvancesByItself())
                wake_.wait_for(lock, std::chrono::milliseconds(wait));
            else
                wake_.wait(lock);
            continue;
        }
        Task task = tasks_.top();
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
    idle_.notify_all();
}

}  // namespace sdk
