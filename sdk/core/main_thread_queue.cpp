/*
 * Carries callbacks from any thread to the one calling RunPending, with one mutex guarding the
 * list between them.
 */
#include "sdk/core/main_thread_queue.h"

#include <exception>
#include <string>

#include "engine/core/log.h"

namespace sdk {

void MainThreadQueue::Post(std::function<void()> callback) {
    if (!callback) return;
    std::lock_guard lock(mutex_);
    pending_.push_back(std::move(callback));
}

int MainThreadQueue::RunPending() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(mutex_);
        batch.swap(pending_);
    }
    // The lock is released by now, so a callback can call Post without deadlocking.
    for (auto& callback : batch) {
        // Caught per callback, so one failure does not lose the rest of the batch.
        try {
            callback();
        } catch (const std::exception& e) {
            engine::Log::Error(std::string("Service callback threw: ") + e.what());
        }
    }
    return static_cast<int>(batch.size());
}

bool MainThreadQueue::Empty() const {
    std::lock_guard lock(mutex_);
    return pending_.empty();
}

MainThreadQueue& MainThreadQueue::Shared() {
    static MainThreadQueue queue;
    return queue;
}

}  // namespace sdk
