#pragma once

#include <memory>

#include "sdk/core/main_thread_queue.h"
#include "sdk/core/sdk_clock.h"

namespace sdk {

// Where a sandbox service takes its time from and where it hands answers to the main thread.
struct SandboxOptions {
    std::shared_ptr<SdkClock> clock;        // null: the system clock
    MainThreadQueue* mainThread = nullptr;  // null: MainThreadQueue::Shared()
};

inline MainThreadQueue& MainQueueOf(const SandboxOptions& options) {
    return options.mainThread ? *options.mainThread : MainThreadQueue::Shared();
}

}  // namespace sdk
