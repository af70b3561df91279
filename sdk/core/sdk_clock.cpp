#include "sdk/core/sdk_clock.h"

#include <chrono>

namespace sdk {

int64_t SystemClock::NowMs() const {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

int ManualClock::Subscribe(std::function<void()> onAdvance) {
    std::lock_guard lock(mutex_);
    int id = nextId_++;
    listeners_.emplace_back(id, std::move(onAdvance));
    return id;
}

void ManualClock::Unsubscribe(int id) {
    std::lock_guard lock(mutex_);
    std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
}

void ManualClock::Advance(int64_t ms) {
    if (ms <= 0) return;
    now_.fetch_add(ms);
    Notify();
}

void ManualClock::SetNowMs(int64_t ms) {
    int64_t current = now_.load();
    while (ms > current && !now_.compare_exchange_weak(current, ms)) {
    }
    if (ms > current) Notify();
}

void ManualClock::Notify() {
    std::lock_guard lock(mutex_);
    for (auto& [id, listener] : listeners_) listener();
}

}  // namespace sdk
