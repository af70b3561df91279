// What a headless frame pays to move the services' clock: six service threads on one manual
// clock (as in a game run), with nothing due (most frames) and with one task due.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "sdk/core/sdk_clock.h"
#include "sdk/core/sdk_thread.h"

namespace {

constexpr int kServiceThreads = 6;

struct Threads {
    std::shared_ptr<sdk::ManualClock> clock = std::make_shared<sdk::ManualClock>();
    std::vector<std::unique_ptr<sdk::SdkThread>> threads;
    Threads() {
        for (int i = 0; i < kServiceThreads; ++i)
            threads.push_back(std::make_unique<sdk::SdkThread>("t" + std::to_string(i), clock));
    }
};

void BM_FrameWithNothingDue(benchmark::State& state) {
    Threads t;
    for (auto& thread : t.threads) thread->PostAfter(3'600'000, [] {});  // due in an hour
    int64_t now = 0;
    for (auto _ : state) t.clock->SetNowMs(now += 11);
}
BENCHMARK(BM_FrameWithNothingDue);

void BM_FrameWithOneTaskDue(benchmark::State& state) {
    Threads t;
    int64_t now = 0;
    int ran = 0;
    for (auto _ : state) {
        t.threads[0]->Post([&ran] { ++ran; });
        t.clock->SetNowMs(now += 11);
    }
    benchmark::DoNotOptimize(ran);
}
BENCHMARK(BM_FrameWithOneTaskDue);

}  // namespace
