// The cost of loading a stage: reading, parsing and checking its template (with every piece
// it includes), then building its objects, as the level does at each stage change.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>
#include <string>

#include "engine/assets/asset_paths.h"
#include "engine/assets/resources.h"
#include "engine/core/world.h"
#include "engine/device/device.h"

namespace {

// TIDYVALE_BENCH_ASSETS names a folder searched first, to time other stage files (an earlier
// version of them, say) with the same program.
[[maybe_unused]] const bool kExtraRoot = [] {
    if (const char* dir = std::getenv("TIDYVALE_BENCH_ASSETS")) {
        auto roots = engine::AssetPaths::Roots();
        roots.insert(roots.begin(), dir);
        engine::AssetPaths::SetRoots(roots);
    }
    return true;
}();

const char* const kStages[] = {
    "stages/L0_S01_Gate",   "stages/L0_S02_Fence",   "stages/L0_S05_Pathway",
    "stages/L0_S09_Window", "stages/L1_S01_BathTub", "stages/L2_S01_Fireplace",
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

// The same with the pieces already checked, as in the game: the finished stage's template,
// and with it the pieces it shares with the next, stays cached until the next has loaded.
void BM_CheckStageWithPiecesCached(benchmark::State& state) {
    const std::string name = kStages[state.range(0)];
    state.SetLabel(name);
    engine::Resources::ClearCache();
    engine::TemplatePtr finished =
        engine::Resources::Load(name == kStages[0] ? kStages[1] : kStages[0]);
    for (auto _ : state) {
        engine::TemplatePtr t = engine::Resources::Load(name);
        if (!t) {
            state.SkipWithError("the stage did not load");
            return;
        }
        benchmark::DoNotOptimize(t.get());
        state.PauseTiming();
        t.reset();
        engine::Resources::UnloadUnusedAssets();  // drops this stage, keeps what finished holds
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CheckStageWithPiecesCached)->DenseRange(0, 5)->Unit(benchmark::kMicrosecond);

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

// A chain of pieces, each including the next, checked and built: each piece is checked once
// and an include costs what the including template writes, so the time grows with the chain's
// length, not with its square.
nlohmann::json ChainLink(int i, bool last) {
    nlohmann::json objects = {{{"id", "top"}, {"name", "P" + std::to_string(i)}}};
    if (!last)
        objects.push_back({{"id", "next"},
                           {"parent", "top"},
                           {"template", "chain/" + std::to_string(i + 1)},
                           {"position", {0, 1}}});
    return {{"objects", objects}};
}

void BM_NestedPieces(benchmark::State& state) {
    const int depth = static_cast<int>(state.range(0));
    std::vector<nlohmann::json> docs;
    for (int i = 0; i < depth; ++i) docs.push_back(ChainLink(i, i + 1 == depth));
    engine::World world;
    for (auto _ : state) {
        std::map<std::string, engine::TemplatePtr> checked;
        auto loader = [&checked](const std::string& name, std::string&) { return checked[name]; };
        std::string error;
        for (int i = depth - 1; i >= 0; --i)  // the innermost first, as the cache would hold it
            checked["chain/" + std::to_string(i)] = engine::Template::FromJson(
                "chain/" + std::to_string(i) + ".json", docs[i], loader, error);
        engine::GameObject* top = checked["chain/0"]->Instantiate(world);
        state.PauseTiming();
        world.Destroy(top);
        world.Tick(0);
        state.ResumeTiming();
    }
    state.SetComplexityN(depth);
}
BENCHMARK(BM_NestedPieces)
    ->Arg(100)
    ->Arg(300)
    ->Arg(1000)
    ->Complexity()
    ->Unit(benchmark::kMillisecond);

}  // namespace
