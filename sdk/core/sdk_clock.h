#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace sdk {

// The time the service stand-ins run on: load latencies, readiness delays and the rewarded
// countdown are all measured on it. The game uses the system clock; tests and headless runs
// use a manual clock they move themselves, so every delay lands on a known step.
class SdkClock {
  public:
    virtual ~SdkClock() = default;

    // Milliseconds since an arbitrary start; never goes back. Safe from any thread.
    virtual int64_t NowMs() const = 0;

    // True when time passes on its own. A service thread then sleeps until its next task is
    // due; on a manual clock it sleeps until the clock is moved.
    virtual bool AdvancesByItself() const = 0;

    // Called (from the thread that moves the clock) every time a manual clock moves. Returns
    // an id for Unsubscribe. Clocks that advance by themselves never call it.
    virtual int Subscribe(std::function<void()> onAdvance) = 0;
    virtual void Unsubscribe(int id) = 0;
};

class SystemClock final : public SdkClock {
  public:
    int64_t NowMs() const override;
    bool AdvancesByItself() const override { return true; }
    int Subscribe(std::function<void()>) override { return 0; }
    void Unsubscribe(int) override {}
};

// A clock that moves only when told to.
class ManualClock final : public SdkClock {
  public:
    explicit ManualClock(int64_t startMs = 0) : now_(startMs) {}

    int64_t NowMs() const override { return now_.load(); }
    bool AdvancesByItself() const override { return false; }
    int Subscribe(std::function<void()> onAdvance) override;
    void Unsubscribe(int id) override;

    void Advance(int64_t ms);
    // For headless runs that follow their own virtual time; earlier values are ignored.
    void SetNowMs(int64_t ms);

  private:
    void Notify();

    std::atomic<int64_t> now_;
    // Listeners are called under this lock, so one that unsubscribes is never called after.
    std::mutex mutex_;
    std::vector<std::pair<int, std::function<void()>>> listeners_;
    int nextId_ = 1;
};

}  // namespace sdk
