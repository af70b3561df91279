#pragma once

#include <atomic>
#include <deque>
#include <functional>
#include <mutex>

#include "engine/core/object.h"

// The ad networks answer on their own threads. Their handlers only queue their work here; the
// ad orchestrator runs the queue once per frame on the main thread, in the order it was queued,
// so game state is only ever touched from the main thread.
class ThreadDispatcher {
  public:
    ThreadDispatcher() = delete;

    static inline std::deque<std::function<void()>> adEventsQueue;
    static inline std::atomic<bool> adEventsQueueEmpty{true};

    // Safe from any thread.
    static void Enqueue(std::function<void()> action);
    // The same for an ad adapter's handler. Handlers run on the network's thread, so they hold
    // the adapter's id (taken on the main thread) and never read the adapter itself; the work
    // is dropped if the adapter is gone by the time it runs.
    template <typename F>
    static void EnqueueFor(engine::ObjectId owner, F work) {
        Enqueue([owner, work = std::move(work)]() mutable {
            if (engine::Object::Find(owner)) work();
        });
    }
    // Main thread: runs what was queued before the call; work queued meanwhile waits for the
    // next frame. Returns how many ran.
    static int RunPending();
    // Drops everything queued (a test starting afresh).
    static void Clear();

  private:
    static inline std::mutex mutex_;
};
