// Frame overhead of the object model and the cost of building a large template.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/assets/registry.h"
#include "engine/assets/template.h"
#include "engine/core/world.h"

namespace {

// Gives every benchmark object a small, fixed amount of work per Update: at the default speed of
// 90, angle grows by 0.99 a call, whatever time step the world is ticked with.
class Spinner : public engine::Component {
    ENGINE_COMPONENT(Spinner, "Bench.Spinner")
    float speed = 90;
    float angle = 0;
    void Update() override { angle += speed * 0.011f; }
};

// The key "speed" must match the one LargeTemplate writes under "fields"; angle is not bound, so
// it starts from 0.
void Spinner::Bind(engine::ClassBuilder<Spinner>& c) {
    c.Field("speed", &Spinner::speed);
}

}  // namespace

ENGINE_REGISTER(Spinner)

static void BM_FrameWithUpdatingObjects(benchmark::State& state) {
    engine::World world;
    for (int i = 0; i < state.range(0); ++i) world.CreateObject("spinner")->AddComponent<Spinner>();
    // One tick before the loop keeps any first-frame work out of the measurement.
    world.Tick(1.0 / 90);
    for (auto _ : state) world.Tick(1.0 / 90);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameWithUpdatingObjects)->Arg(1000);

// Object 0 is the root and object i hangs under (i - 1) / 4, so each parent has up to four
// children and is listed before them: 1 to 4 go under 0, 5 to 8 under 1. With 500 objects the
// last, 499, sits five levels down (124, 30, 7, 1, 0).
static nlohmann::json LargeTemplate(int objects) {
    nlohmann::json list = nlohmann::json::array();
    list.push_back({{"id", 0}, {"name", "root"}});
    for (int i = 1; i < objects; ++i)
        list.push_back({{"id", i},
                        {"parent", (i - 1) / 4},
                        {"name", "part"},
                        {"position", {i * 0.1, 0}},
                        {"components", {{{"type", "Bench.Spinner"}, {"fields", {{"speed", i}}}}}}});
    return {{"objects", list}};
}

static void BM_InstantiateTemplate(benchmark::State& state) {
    std::string error;
    // Parsed once, outside the loop, so only Instantiate is timed. The loader can be null because
    // LargeTemplate includes no other template.
    auto t = engine::Template::FromJson(
        "bench.json", LargeTemplate(static_cast<int>(state.range(0))), nullptr, error);
    engine::World world;
    for (auto _ : state) {
        engine::GameObject* root = t->Instantiate(world);
        state.PauseTiming();
        // Each copy is removed before the next is built, so copies don't pile up in the world and
        // slow later iterations.
        world.Destroy(root);
        world.Tick(0);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_InstantiateTemplate)->Arg(500)->Unit(benchmark::kMicrosecond);

static void BM_CheckTemplate(benchmark::State& state) {
    auto doc = LargeTemplate(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::string error;
        // The returned template is a temporary, so the time covers letting go of it as well as
        // parsing and checking.
        benchmark::DoNotOptimize(engine::Template::FromJson("bench.json", doc, nullptr, error));
    }
}
BENCHMARK(BM_CheckTemplate)->Arg(500)->Unit(benchmark::kMicrosecond);

// Destroying a tree must cost the same per object whatever its size or shape: a long parent
// chain (each object holds the next) and a wide one (one parent, many children).
static void DestroyTree(benchmark::State& state, bool chain) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<engine::World>();
        for (int i = 0; i < 200; ++i) world->CreateObject("bystander")->AddComponent<Spinner>();
        engine::GameObject* root = world->CreateObject("root");
        engine::Transform* at = &root->transform();
        for (int i = 0; i < n; ++i) {
            engine::GameObject* o = world->CreateObject("part", at);
            o->AddComponent<Spinner>();
            // Moving the parent down makes the chain; leaving it at root makes the wide tree.
            // Either way n parts hang below root, which n doesn't count.
            if (chain) at = &o->transform();
        }
        world->Tick(0);
        state.ResumeTiming();
        world->Destroy(root);
        // The tick is timed with Destroy, so work put off until the next frame counts too.
        world->Tick(0);
        state.PauseTiming();
        world.reset();  // the bystanders go with the world, outside the timing
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * n);
    // Lets Complexity() fit the time against n over 1024, 4096, 16384 and 65536; a linear fit
    // means a constant cost per object.
    state.SetComplexityN(n);
}
static void BM_DestroyChain(benchmark::State& state) {
    DestroyTree(state, true);
}
static void BM_DestroyWide(benchmark::State& state) {
    DestroyTree(state, false);
}
// A fixed number of runs: building each tree (untimed) costs far more than destroying it.
BENCHMARK(BM_DestroyChain)
    ->RangeMultiplier(4)
    ->Range(1024, 65536)
    ->Iterations(8)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();
BENCHMARK(BM_DestroyWide)
    ->RangeMultiplier(4)
    ->Range(1024, 65536)
    ->Iterations(8)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();
