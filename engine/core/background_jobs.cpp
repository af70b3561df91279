/*
 * Runs queued jobs on a fixed set of worker threads, and on a calling thread that offers help
 * through RunOne or RunParts. The queue, the counters and the flags are guarded by one mutex, and
 * MayStart decides from them whether the front job may be taken. Jobs themselves run without the
 * lock, so they can queue more work. Each change that may let a job start is followed by a notify
 * on wake_.
 */
#include "engine/core/background_jobs.h"

#include <algorithm>
#include <atomic>
#include <memory>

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
    // hardware_concurrency may return 0 when the count is unknown; 0 - 1 is then clamped to 1
    // worker. Eight cores give 7, clamped to 4.
    static BackgroundJobs pool(
        std::clamp(static_cast<int>(std::thread::hardware_concurrency()) - 1, 1, 4));
    return pool;
}

void BackgroundJobs::Run(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        queue_.push_back({std::move(job), false});
    }
    wake_.notify_one();
}

void BackgroundJobs::RunFirstAlone(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        queue_.push_front({std::move(job), true});
    }
    // Wakes all waiters, as the job may have to wait for running ones; RunTaken notifies again
    // when each of those ends.
    wake_.notify_all();
}

bool BackgroundJobs::MayStart() const {
    // A pool going away finishes its queue, held or not.
    if (queue_.empty() || aloneRunning_ || (held_ > 0 && !stopping_)) return false;
    // Only the front is looked at, so a lone job waiting for running_ to reach 0 also holds back
    // the jobs behind it.
    return !queue_.front().alone || running_ == 0;
}

void BackgroundJobs::RunTaken(Job& job) {
    job.run();
    {
        std::lock_guard lock(mutex_);
        --running_;
        if (job.alone) aloneRunning_ = false;
    }
    // Whoever waits for the pool to be idle, or for a job that ran alone, may go on.
    wake_.notify_all();
}

bool BackgroundJobs::RunOne() {
    Job job;
    {
        std::lock_guard lock(mutex_);
        if (!MayStart()) return false;
        job = std::move(queue_.front());
        queue_.pop_front();
        // Counted under the same lock that took the job, so no other thread can start a lone job
        // in between.
        ++running_;
        aloneRunning_ = job.alone;
    }
    RunTaken(job);
    return true;
}

void BackgroundJobs::RunParts(int parts, const std::function<void(int part)>& work) {
    if (parts <= 0) return;
    // A worker may get to its job only after all is done: it then finds no part left and
    // touches nothing but this shared state.
    struct Shared {
        // Points at the caller's function, which may be gone once RunParts returns. It is called
        // only for a part below parts, and RunParts does not return before such a part is done.
        const std::function<void(int)>* work = nullptr;
        int parts = 0;
        std::atomic<int> next{0};
        std::atomic<int> done{0};
        std::mutex mutex;
        std::condition_variable finished;
    };
    auto shared = std::make_shared<Shared>();
    shared->work = &work;
    shared->parts = parts;
    const auto take = [](Shared& s) {
        int taken = 0;
        // fetch_add gives each part number to one thread. With 3 parts the calls return 0, 1, 2
        // and then 3 or more, which ends the loop.
        for (int part; (part = s.next.fetch_add(1)) < s.parts; ++taken) (*s.work)(part);
        if (taken > 0 && s.done.fetch_add(taken) + taken == s.parts) {
            // Taking the mutex keeps the notify from falling between the caller's check of done
            // and its going to sleep, where it would be lost.
            std::lock_guard lock(s.mutex);
            s.finished.notify_all();
        }
    };
    // The caller takes parts too, so one part needs no helper, and 10 parts on 4 workers queue 4
    // helpers.
    const int helpers = std::min(parts - 1, static_cast<int>(threads_.size()));
    for (int i = 0; i < helpers; ++i) Run([shared, take] { take(*shared); });
    take(*shared);
    std::unique_lock lock(shared->mutex);
    shared->finished.wait(lock, [&] { return shared->done.load() == parts; });
}

void BackgroundJobs::Work() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            // While stopping, a worker leaves only once the queue is empty, so jobs queued before
            // the destructor ran are still done.
            wake_.wait(lock, [this] { return (stopping_ && queue_.empty()) || MayStart(); });
            if (queue_.empty()) return;  // stopping, and nothing left to do
            job = std::move(queue_.front());
            queue_.pop_front();
            ++running_;
            aloneRunning_ = job.alone;
        }
        RunTaken(job);
    }
}

BackgroundJobs::Held::Held(BackgroundJobs& pool) : pool_(pool) {
    std::lock_guard lock(pool_.mutex_);
    ++pool_.held_;
}

BackgroundJobs::Held::~Held() {
    {
        std::lock_guard lock(pool_.mutex_);
        --pool_.held_;
    }
    pool_.wake_.notify_all();
}

}  // namespace engine
