// Headless frame time: the frame's logic plus drawing offscreen at 1080 x 1920 with SDL's
// software renderer, for a scene of 300 sprites (a full-screen backdrop and 299 props, some
// turning), and for the same scene with four water fountains. Peak RSS is reported as a
// counter (MB, the process's high-water mark so far).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "engine/assets/registry.h"
#include "engine/assets/resources.h"
#include "engine/camera/camera.h"
#include "engine/core/world.h"
#include "engine/device/device.h"
#include "engine/particles/min_max.h"
#include "engine/particles/particle_system.h"
#include "engine/prefs/prefs_store.h"
#include "engine/render/offscreen_target.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_renderer.h"

namespace {

class Turner : public engine::Component {
  public:
    float speed = 45;
    void Update() override { transform().Rotate({0, 0, speed * engine::Time::deltaTime()}); }
};

double PeakRssMB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

std::shared_ptr<engine::Texture> Stripes(int size, engine::Color32 a, engine::Color32 b) {
    auto t = std::make_shared<engine::Texture>(size, size, a);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            if ((x / 16 + y / 16) % 2) t->SetPixel(x, y, b);
    // A soft rim, so blending is paid for as it is with the baked art.
    for (int x = 0; x < size; ++x) {
        t->SetPixel(x, 0, {0, 0, 0, 0});
        t->SetPixel(x, size - 1, {0, 0, 0, 0});
    }
    return t;
}

struct Scene {
    engine::World world;
    std::unique_ptr<engine::OffscreenTarget> target;

    Scene(bool draw, bool blits, int fountains, bool hud = false) {
        engine::Screen::SetSize(1080, 1920);
        engine::GameObject* cam = world.CreateObject("Main Camera");
        cam->SetTag("MainCamera");
        cam->transform().SetLocalPosition({0, 0, -10});
        cam->AddComponent<engine::Camera>()->orthographicSize = 9.6f;
        if (draw) {
            target = std::make_unique<engine::OffscreenTarget>(1080, 1920);
            target->SetPrefersBlits(blits);
            world.Service<engine::Renderer>().SetTarget(target.get());
        }
        auto backdrop = engine::Sprite::Create(
            std::make_shared<engine::Texture>(1080, 1920, engine::Color32{90, 170, 240, 255}));
        engine::GameObject* sky = world.CreateObject("sky");
        auto* skyRenderer = sky->AddComponent<engine::SpriteRenderer>();
        skyRenderer->sprite = backdrop;
        skyRenderer->sortingLayerName = "Background";
        const engine::SpritePtr props[] = {
            engine::Sprite::Create(Stripes(128, {240, 120, 40, 255}, {250, 220, 60, 255})),
            engine::Sprite::Create(Stripes(128, {60, 200, 90, 255}, {20, 120, 60, 255})),
            engine::Sprite::Create(Stripes(256, {200, 60, 160, 255}, {250, 250, 250, 255})),
        };
        engine::ParticleRandom random(7);
        const char* layers[] = {"Default", "Default", "TopSharpen", "Picked"};
        for (int i = 0; i < 299; ++i) {
            engine::GameObject* go = world.CreateObject("prop");
            go->transform().SetLocalPosition(
                {random.Range(-5, 5), random.Range(-9, 9), random.Range(-1, 1)});
            auto* sr = go->AddComponent<engine::SpriteRenderer>();
            sr->sprite = props[i % 3];
            sr->sortingLayerName = layers[i % 4];
            sr->sortingOrder = i % 7;
            if (i % 5 == 0) go->AddComponent<Turner>();
        }
        for (int i = 0; i < fountains; ++i) {
            engine::GameObject* go = world.CreateObject("fountain");
            go->transform().SetLocalPosition({-3.0f + 2.0f * i, -6, 0});
            auto* ps = go->AddComponent<engine::ParticleSystem>();
            ps->main.maxParticles = 240;
            ps->main.startLifetime = engine::MinMaxFloat(1.0f, 1.5f);
            ps->main.startSpeed = engine::MinMaxFloat(5.5f, 7.5f);
            ps->main.startSize = engine::MinMaxFloat(0.25f, 0.5f);
            ps->main.gravityModifier = 0.9f;
            ps->emission.rateOverTime = 110;
            ps->colorOverLifetime.enabled = true;
        }
        // The gameplay HUD from its real template: top bar, progress bar, panels, fade.
        if (hud && !engine::Instantiate("templates/hud")) std::abort();
        for (int i = 0; i < 180; ++i) world.Tick(1.0 / 90);  // fountains at full flow
    }
};

void Report(benchmark::State& state, Scene& scene) {
    state.counters["peak_rss_MB"] = PeakRssMB();
    if (scene.target) {
        const auto& stats = scene.world.Service<engine::Renderer>().lastFrame();
        state.counters["draws"] = stats.drawables;
        state.counters["sdl_calls"] = stats.blitCalls + stats.geometryCalls;
    }
}

// The frame as the headless runner draws it (rectangles blitted).
void BM_Frame300Sprites(benchmark::State& state) {
    Scene scene(true, true, 0);
    for (auto _ : state) scene.world.Tick(1.0 / 90);
    Report(state, scene);
}
BENCHMARK(BM_Frame300Sprites)->Unit(benchmark::kMillisecond);

// The 300 sprites under the full gameplay HUD, as a stage is played.
void BM_Frame300SpritesAndHud(benchmark::State& state) {
    auto prefs = engine::PrefsStore::OpenInMemory();
    engine::Prefs::Use(prefs.get());
    {
        Scene scene(true, true, 0, true);
        for (auto _ : state) scene.world.Tick(1.0 / 90);
        Report(state, scene);
    }
    engine::Prefs::Use(nullptr);
}
BENCHMARK(BM_Frame300SpritesAndHud)->Unit(benchmark::kMillisecond);

// The same drawn as triangles, SDL's software path without the rectangle copies.
void BM_Frame300SpritesAsTriangles(benchmark::State& state) {
    Scene scene(true, false, 0);
    for (auto _ : state) scene.world.Tick(1.0 / 90);
    Report(state, scene);
}
BENCHMARK(BM_Frame300SpritesAsTriangles)->Unit(benchmark::kMillisecond);

// Four fountains of up to 240 particles each on top of the 300 sprites.
void BM_Frame300SpritesAndFountains(benchmark::State& state) {
    Scene scene(true, true, 4);
    for (auto _ : state) scene.world.Tick(1.0 / 90);
    Report(state, scene);
}
BENCHMARK(BM_Frame300SpritesAndFountains)->Unit(benchmark::kMillisecond);

// The frame's logic alone (what a headless frame without a screenshot costs).
void BM_FrameLogicOnly(benchmark::State& state) {
    Scene scene(false, true, 4);
    for (auto _ : state) scene.world.Tick(1.0 / 90);
    Report(state, scene);
}
BENCHMARK(BM_FrameLogicOnly)->Unit(benchmark::kMillisecond);

}  // namespace
