// Frame overhead of the object model and the cost of building a large template.
#include <benchmark/benchmark.h>

#include "engine/assets/registry.h"
#include "engine/assets/template.h"
#include "engine/core/world.h"

namespace {

class Spinner : public engine::Component {
    ENGINE_COMPONENT(Spinner, "Bench.Spinner")
    float speed = 90;
    float angle = 0;
    void Update() override { angle += speed * 0.011f; }
};

void Spinner::Bind(engine::ClassBuilder<Spinner>& c) {
    c.Field("speed", &Spinner::speed);
}

}  // namespace

ENGINE_REGISTER(Spinner)

static void BM_FrameWithUpdatingObjects(benchmark::State& state) {
    engine::World world;
    for (int i = 0; i < state.range(0); ++i) world.CreateObject("spinner")->AddComponent<Spinner>();
    world.Tick(1.0 / 90);
    for (auto _ : state) world.Tick(1.0 / 90);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameWithUpdatingObjects)->Arg(1000);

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
    auto t = engine::Template::FromJson(
        "bench.json", LargeTemplate(static_cast<int>(state.range(0))), nullptr, error);
    engine::World world;
    for (auto _ : state) {
        engine::GameObject* root = t->Instantiate(world);
        state.PauseTiming();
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
        benchmark::DoNotOptimize(engine::Template::FromJson("bench.json", doc, nullptr, error));
    }
}
BENCHMARK(BM_CheckTemplate)->Arg(500)->Unit(benchmark::kMicrosecond);
