#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

// A few worker threads for slow work that touches no game state (decoding images). Jobs run
// in the order given; each hands its result back through whatever it captured (a promise).
// The shared pool starts on first use and finishes its queue before the process exits.
class BackgroundJobs {
  public:
    explicit BackgroundJobs(int threads);
    ~BackgroundJobs();
    BackgroundJobs(const BackgroundJobs&) = delete;
    BackgroundJobs& operator=(const BackgroundJobs&) = delete;

    // One worker per spare core, at most four: the main thread keeps a core of its own.
    static BackgroundJobs& Shared();

    void Run(std::function<void()> job);
    // Runs `job` before everything still queued: freeing memory that decodes queued ahead of
    // it would otherwise hold on to until they are all done.
    void RunFirst(std::function<void()> job);
    // Runs the oldest job still queued on the calling thread, so a thread that must wait for
    // the pool can help it instead. False when nothing was queued.
    bool RunOne();

  private:
    void Work();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> queue_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace engine
