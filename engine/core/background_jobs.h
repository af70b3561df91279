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
    // Runs `job` before everything still queued, and alone: it starts once the jobs running
    // are done, and the queued ones start once it is. For freeing memory that decodes queued
    // behind it would otherwise be added to.
    void RunFirstAlone(std::function<void()> job);
    // Runs the oldest job still queued on the calling thread, so a thread that must wait for
    // the pool can help it instead. False when nothing was queued or nothing may start yet.
    bool RunOne();
    // Runs work(part) for every part in [0, parts), the calling thread and the idle workers
    // taking parts one at a time until none is left, and returns when all are done. The calling
    // thread takes on no other job meanwhile (a picture's decode could take far longer than
    // the whole work), so it never waits longer than doing it all alone would take, plus at
    // most one part.
    void RunParts(int parts, const std::function<void(int part)>& work);

    // While one lives, queued jobs wait (those already running go on): work can be queued
    // first and put behind a job given later, when what that job does depends on what was
    // queued.
    class Held {
      public:
        explicit Held(BackgroundJobs& pool);
        ~Held();
        Held(const Held&) = delete;
        Held& operator=(const Held&) = delete;

      private:
        BackgroundJobs& pool_;
    };

  private:
    struct Job {
        std::function<void()> run;
        bool alone = false;
    };
    void Work();
    bool MayStart() const;  // with the lock held
    void RunTaken(Job& job);

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> queue_;
    bool stopping_ = false;
    int held_ = 0;
    int running_ = 0;
    bool aloneRunning_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace engine
