#include "engine/core/background_jobs.h"

#include <algorithm>

namespace engine {

BackgroundJobs::BackgroundJobs(int threads) {
    for (int i = 0; i < std::max(threads, 1); ++i) threads_.emplace_back([this] { Work(); });
}

BackgroundJobs::~BackgroundJobs() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : threads_) t.join();
}

BackgroundJobs& BackgroundJobs::Shared() {
    static BackgroundJobs pool(
        std::clamp(static_cast<int>(std::thread::hardware_concurrency()) - 1, 1, 4));
    return pool;
}

void BackgroundJobs::Run(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void BackgroundJobs::RunFirst(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        queue_.push_front(std::move(job));
    }
    wake_.notify_one();
}

bool BackgroundJobs::RunOne() {
    std::function<void()> job;
    {
        std::lock_guard lock(mutex_);
        if (queue_.empty()) return false;
        job = std::move(queue_.front());
        queue_.pop_front();
    }
    job();
    return true;
}

void BackgroundJobs::Work() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (queue_.empty()) return;  // stopping, and nothing left to do
            job = std::move(queue_.front());
            queue_.pop_front();
        }
        job();
    }
}

}  // namespace engine
