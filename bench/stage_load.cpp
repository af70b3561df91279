// The cost of loading a stage: reading, parsing and checking its template (with every piece
// it includes), then building its objects, as the level does at each stage change.
#include <benchmark/benchmark.h>

#include "engine/assets/resources.h"
#include "engine/core/world.h"
#include "engine/device/device.h"

namespace {

const char* const kStages[] = {
    "stages/L0_S01_Gate",      "stages/L0_S02_Fence",  "stages/L0_S05_Pathway",
    "stages/L0_S09_Window",    "stages/L1_S01_BathTub", "stages/L2_S01_Fireplace",
};

// Read, parse and check, from a cold cache every time (a stage change after
// UnloadUnusedAssets).
void BM_CheckStage(benchmark::State& state) {
    const std::string name = kStages[state.range(0)];
    state.SetLabel(name);
    for (auto _ : state) {
        engine::Resources::ClearCache();
        engine::TemplatePtr t = engine::Resources::Load(name);
        if (!t) {
            state.SkipWithError("the stage did not load");
            return;
        }
        benchmark::DoNotOptimize(t.get());
    }
}
BENCHMARK(BM_CheckStage)->DenseRange(0, 5)->Unit(benchmark::kMicrosecond);

// Building the checked stage's objects (the template is cached, as it is after the load).
void BM_InstantiateStage(benchmark::State& state) {
    const std::string name = kStages[state.range(0)];
    state.SetLabel(name);
    engine::Screen::SetSize(1080, 1920);
    engine::Resources::ClearCache();
    engine::TemplatePtr t = engine::Resources::Load(name);
    if (!t) {
        state.SkipWithError("the stage did not load");
        return;
    }
    engine::World world;
    for (auto _ : state) {
        engine::GameObject* root = t->Instantiate(world);
        state.PauseTiming();
        world.Destroy(root);
        world.Tick(0);
        state.ResumeTiming();
    }
    state.counters["objects"] = static_cast<double>(t->objectCount());
}
BENCHMARK(BM_InstantiateStage)->DenseRange(0, 5)->Unit(benchmark::kMicrosecond);

}  // namespace
