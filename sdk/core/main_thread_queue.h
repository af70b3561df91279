#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace sdk {

// Answers that the vendor services give on the game's main thread (consent, remote config,
// in-app review, and ad events when a network is asked to raise them there). Services post
// here from their own threads; the game runs the queue once per frame on the main thread.
class MainThreadQueue {
  public:
    void Post(std::function<void()> callback);
    // Runs, in order, what was posted before the call; callbacks posted meanwhile wait for
    // the next call. Returns how many ran.
    int RunPending();
    bool Empty() const;

    // The queue the game drains every frame; services use it unless given another.
    static MainThreadQueue& Shared();

  private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> pending_;
};

}  // namespace sdk
