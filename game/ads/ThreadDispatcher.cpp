#include "game/ads/ThreadDispatcher.h"

#include <utility>

void ThreadDispatcher::Enqueue(std::function<void()> action) {
    if (!action) return;
    std::lock_guard lock(mutex_);
    adEventsQueue.push_back(std::move(action));
    adEventsQueueEmpty = false;
}

int ThreadDispatcher::RunPending() {
    if (adEventsQueueEmpty) return 0;
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard lock(mutex_);
        batch.swap(adEventsQueue);
        adEventsQueueEmpty = true;
    }
    // Run outside the lock: a handler may well queue more work (a reload after a close).
    for (auto& action : batch) action();
    return static_cast<int>(batch.size());
}

void ThreadDispatcher::Clear() {
    std::lock_guard lock(mutex_);
    adEventsQueue.clear();
    adEventsQueueEmpty = true;
}
