// Cost of playing and making tweens, and the heap traffic they cause once the pool is warm.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/tween/tweens.h"

#if TIDYVALE_HAVE_TWEENY
#include <tweeny/tweeny.h>
#endif

// Every heap allocation of the program is counted, so a benchmark can report how many its
// measured loop made.
namespace {
std::atomic<uint64_t> g_allocations{0};

void* Allocate(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

void* AllocateAligned(std::size_t size, std::align_val_t align) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    const std::size_t a = static_cast<std::size_t>(align);
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
    throw std::bad_alloc();
}

uint64_t Allocations() {
    return g_allocations.load(std::memory_order_relaxed);
}
}  // namespace

void* operator new(std::size_t size) {
    return Allocate(size);
}
void* operator new[](std::size_t size) {
    return Allocate(size);
}
void* operator new(std::size_t size, std::align_val_t align) {
    return AllocateAligned(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align) {
    return AllocateAligned(size, align);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}

using namespace engine;

namespace {

constexpr double kFrame = 1.0 / 60;

// Per-tween time of a benchmark that handles `perIteration` tweens each iteration.
benchmark::Counter PerTween(benchmark::State& state, int64_t perIteration) {
    return benchmark::Counter(static_cast<double>(state.iterations() * perIteration),
                              benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Heap allocations made by `work`, counted across the measured loop only.
class AllocationTally {
  public:
    template <typename F>
    void Run(F&& work) {
        const uint64_t before = Allocations();
        work();
        made_ += Allocations() - before;
    }
    void Report(benchmark::State& state, double perIteration, const char* name) const {
        state.counters[name] =
            static_cast<double>(made_) / (static_cast<double>(state.iterations()) * perIteration);
    }

  private:
    uint64_t made_ = 0;
};

// Float tweens through a getter and setter, looping forever so every frame plays them all.
// Half-cycles of 0.5 to 1 s, like the game's breathing buttons: a few percent of them pass a
// loop end each frame.
void MakeFloatTweens(std::vector<float>& values, float shortest = 0.5f) {
    for (size_t i = 0; i < values.size(); ++i) {
        float* v = &values[i];
        Tweens::To([v] { return *v; }, [v](float x) { *v = x; }, 1.0f,
                   shortest + 0.001f * static_cast<float>(i % 500))
            .SetLoops(-1, LoopType::Yoyo);
    }
}

}  // namespace

// One frame of the tween update with N float tweens running.
static void BM_UpdateFloatTweens(benchmark::State& state) {
    World world;
    const int n = static_cast<int>(state.range(0));
    std::vector<float> values(static_cast<size_t>(n), 0.0f);
    MakeFloatTweens(values);
    TweenManager& manager = Tweens::CurrentManager();
    for (int i = 0; i < 10; ++i) manager.Update(kFrame, kFrame);  // warm up
    AllocationTally tally;
    for (auto _ : state) {
        tally.Run([&] { manager.Update(kFrame, kFrame); });
        benchmark::DoNotOptimize(values.data());
    }
    state.counters["per_tween"] = PerTween(state, n);
    tally.Report(state, 1, "allocs_per_frame");
}
BENCHMARK(BM_UpdateFloatTweens)->Arg(1000)->Arg(10000)->Arg(64000)->Unit(benchmark::kMicrosecond);

// The same tweens far from any loop end: what a frame costs a tween that is simply running.
static void BM_UpdateFloatTweensMidLoop(benchmark::State& state) {
    World world;
    const int n = static_cast<int>(state.range(0));
    std::vector<float> values(static_cast<size_t>(n), 0.0f);
    MakeFloatTweens(values, 1000);
    TweenManager& manager = Tweens::CurrentManager();
    for (int i = 0; i < 10; ++i) manager.Update(kFrame, kFrame);
    for (auto _ : state) {
        manager.Update(kFrame, kFrame);
        benchmark::DoNotOptimize(values.data());
    }
    state.counters["per_tween"] = PerTween(state, n);
}
BENCHMARK(BM_UpdateFloatTweensMidLoop)->Arg(10000)->Arg(64000)->Unit(benchmark::kMicrosecond);

// The same through the world's frame: the tween hook plus the frame's own fixed cost.
static void BM_WorldFrameWithFloatTweens(benchmark::State& state) {
    World world;
    const int n = static_cast<int>(state.range(0));
    std::vector<float> values(static_cast<size_t>(n), 0.0f);
    MakeFloatTweens(values);
    for (int i = 0; i < 10; ++i) world.Tick(kFrame);
    AllocationTally tally;
    for (auto _ : state) tally.Run([&] { world.Tick(kFrame); });
    state.counters["per_tween"] = PerTween(state, n);
    tally.Report(state, 1, "allocs_per_frame");
}
BENCHMARK(BM_WorldFrameWithFloatTweens)->Arg(10000)->Unit(benchmark::kMicrosecond);

// A mix like a busy screen: a third transform moves, a third colour fades through a getter
// and setter, a third sequences of a scale, a turn and a callback.
static void BM_UpdateMixedTweens(benchmark::State& state) {
    World world;
    const int n = static_cast<int>(state.range(0));
    const int each = n / 3;
    std::vector<Color> colors(static_cast<size_t>(each));
    int callbacks = 0;
    for (int i = 0; i < each; ++i) {
        Transform& moving = world.CreateObject("moving")->transform();
        Tweens::LocalMove(moving, {1, 2, 0}, 0.8f).SetLoops(-1, LoopType::Yoyo);

        Color* c = &colors[static_cast<size_t>(i)];
        Tweens::To([c] { return *c; }, [c](Color v) { *c = v; }, Color{1, 1, 1, 0}, 0.5f)
            .SetEase(Ease::InOutQuad)
            .SetLoops(-1, LoopType::Yoyo);

        Transform& popping = world.CreateObject("popping")->transform();
        Tweens::CreateSequence()
            .Append(Tweens::Scale(popping, 1.2f, 0.25f).SetEase(Ease::OutBack))
            .Join(Tweens::LocalRotate(popping, {0, 0, 15}, 0.25f))
            .Append(Tweens::Scale(popping, 1.0f, 0.25f))
            .AppendCallback([&callbacks] { ++callbacks; })
            .SetLoops(-1, LoopType::Restart);
    }
    TweenManager& manager = Tweens::CurrentManager();
    for (int i = 0; i < 60; ++i) manager.Update(kFrame, kFrame);  // every sequence has looped
    AllocationTally tally;
    for (auto _ : state) tally.Run([&] { manager.Update(kFrame, kFrame); });
    benchmark::DoNotOptimize(callbacks);
    state.counters["per_tween"] = PerTween(state, each * 3);
    tally.Report(state, 1, "allocs_per_frame");
}
BENCHMARK(BM_UpdateMixedTweens)->Arg(10000)->Unit(benchmark::kMicrosecond);

// 1,000 tweens made every frame, each finishing within the frame that follows, so the pool
// turns over completely: the cost of making a tween, playing it out and freeing it.
static void BM_Create1000TweensPerFrame(benchmark::State& state) {
    World world;
    std::vector<Transform*> transforms;
    for (int i = 0; i < 1000; ++i) transforms.push_back(&world.CreateObject("t")->transform());
    std::vector<float> values(1000, 0.0f);
    TweenManager& manager = Tweens::CurrentManager();
    int done = 0;
    auto frame = [&] {
        for (int i = 0; i < 1000; i += 2) {
            Tweens::LocalMoveX(*transforms[static_cast<size_t>(i)], 1, 0.01f)
                .SetEase(Ease::OutQuad)
                .OnComplete([&done] { ++done; });
            float* v = &values[static_cast<size_t>(i)];
            Tweens::To([v] { return *v; }, [v](float x) { *v = x; }, 1.0f, 0.01f).SetId(7);
        }
        manager.Update(kFrame, kFrame);
    };
    for (int i = 0; i < 10; ++i) frame();
    AllocationTally tally;
    for (auto _ : state) tally.Run(frame);
    benchmark::DoNotOptimize(done);
    state.counters["per_tween"] = PerTween(state, 1000);
    tally.Report(state, 1000, "allocs_per_tween");
}
BENCHMARK(BM_Create1000TweensPerFrame)->Unit(benchmark::kMicrosecond);

// Delayed calls and sequences made and dropped every frame, as screens come and go.
static void BM_CreateSequencesAndDelayedCalls(benchmark::State& state) {
    World world;
    std::vector<GameObject*> owners;
    for (int i = 0; i < 100; ++i) owners.push_back(world.CreateObject("owner"));
    TweenManager& manager = Tweens::CurrentManager();
    int calls = 0;
    auto frame = [&] {
        for (GameObject* owner : owners) {
            Tweens::DelayedCall(owner, 0.01f, [&calls] { ++calls; });
            Tweens::CreateSequence(owner)
                .Append(Tweens::Scale(owner->transform(), 0.0f, 0.005f))
                .AppendInterval(0.001f)
                .Join(Tweens::LocalMoveY(owner->transform(), 1, 0.004f))
                .AppendCallback([&calls] { ++calls; });
        }
        manager.Update(kFrame, kFrame);
    };
    for (int i = 0; i < 10; ++i) frame();
    AllocationTally tally;
    for (auto _ : state) tally.Run(frame);
    benchmark::DoNotOptimize(calls);
    // 100 delayed calls and 100 sequences of three items (four tweens each) per frame.
    state.counters["per_tween"] = PerTween(state, 500);
    tally.Report(state, 500, "allocs_per_tween");
}
BENCHMARK(BM_CreateSequencesAndDelayedCalls)->Unit(benchmark::kMicrosecond);

// The same work as BM_UpdateFloatTweens through tweeny, for the two to be compared in one
// run: float tweens looping back and forth over 0.5 to 1 s, each writing its value to a float
// every frame (tweeny has no loops of its own: a tween turns round when it reaches an end, as
// a user would write it).
#if TIDYVALE_HAVE_TWEENY
static void BM_TweenyFloatTweens(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::vector<float> values(static_cast<size_t>(n), 0.0f);
    std::vector<tweeny::tween<float>> tweens;
    tweens.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        tweens.push_back(
            tweeny::from(0.0f).to(1.0f).during(500 + i % 500).via(tweeny::easing::quadraticOut));
    constexpr int32_t kFrameMs = 17;
    auto frame = [&] {
        for (size_t i = 0; i < tweens.size(); ++i) {
            tweeny::tween<float>& t = tweens[i];
            values[i] = t.step(kFrameMs);
            if (t.progress() >= 1.0f)
                t.backward();
            else if (t.progress() <= 0.0f)
                t.forward();
        }
    };
    for (int i = 0; i < 10; ++i) frame();
    for (auto _ : state) {
        frame();
        benchmark::DoNotOptimize(values.data());
    }
    state.counters["per_tween"] = PerTween(state, n);
}
BENCHMARK(BM_TweenyFloatTweens)->Arg(64000)->Unit(benchmark::kMicrosecond);
#endif
