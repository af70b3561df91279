// What rubbing a dirt layer costs: one brush stamp and a progress query, against counting the
// whole mask, and the per-frame cost of ten seconds of rubbing at 90 frames per second.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>
#include <vector>

#include "engine/camera/camera.h"
#include "engine/core/world.h"
#include "engine/device/device.h"
#include "engine/input/input.h"
#include "engine/scratch/scratch_brush.h"
#include "engine/scratch/scratch_mask.h"
#include "engine/scratch/scratch_surface.h"

namespace {

using namespace engine;
using Clock = std::chrono::steady_clock;

constexpr float kPixelsPerUnit = 100;
constexpr float kBrushPixels = 32;  // across, in mask texels at Full quality

// A square mud layer of `size` texels at the origin, 100 texels per unit.
struct MudLayer {
    World world;
    ScratchSurface* surface = nullptr;
    float progressSeen = 0;

    explicit MudLayer(int size, ScratchQuality quality = ScratchQuality::Full,
                      float brushPixels = kBrushPixels) {
        auto texture = std::make_shared<Texture>(size, size, Color32{120, 80, 40, 255});
        surface = world.CreateObject("Mud")->AddComponent<ScratchSurface>();
        surface->SetRenderQuality(quality);
        surface->SetSurfaceSprite(Sprite::Create(texture, {0.5f, 0.5f}, kPixelsPerUnit));
        surface->SetBrushSize(brushPixels / kPixelsPerUnit);
        // What the layer's controller does with each report.
        surface->onProgress.AddListener([this](float p) { progressSeen = p; });
    }
    float halfExtent() const { return surface->surfaceSprite()->size().x * 0.5f; }
};

// Stamp points scattered over the layer, the same for every run.
std::vector<Vec3> ScatteredPoints(float halfExtent, int count) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> pos(-halfExtent, halfExtent);
    std::vector<Vec3> points(static_cast<size_t>(count));
    for (Vec3& p : points) p = {pos(random), pos(random), 0};
    return points;
}

// Stamp points one brush spacing apart along a finger's back-and-forth path, as a drag lays
// them down.
std::vector<Vec3> StrokePoints(float halfExtent, int count) {
    const float step = ScratchBrush::kSpacing * kBrushPixels * 0.5f / kPixelsPerUnit;
    std::vector<Vec3> points;
    float x = -halfExtent * 0.9f, y = halfExtent * 0.9f, dir = 1;
    for (int i = 0; i < count; ++i) {
        points.push_back({x, y, 0});
        x += dir * step;
        if (std::abs(x) > halfExtent * 0.9f) {
            dir = -dir;
            y -= kBrushPixels * 0.5f / kPixelsPerUnit;
            if (y < -halfExtent * 0.9f) y = halfExtent * 0.9f;
        }
    }
    return points;
}

std::vector<Vec3> StampPoints(int pattern, float halfExtent, int count) {
    return pattern == 0 ? ScatteredPoints(halfExtent, count) : StrokePoints(halfExtent, count);
}

// The layer is set back now and then, so stamps keep landing on dirt rather than on texels
// already wiped (which would flatter the figure).
constexpr int kStampsBeforeReset = 256;

// Arguments: mask size; 0 for stamps scattered at random (each one on memory not touched
// lately, the worst case), 1 for stamps along a stroke.
void BM_StampAndProgress(benchmark::State& state) {
    MudLayer layer(static_cast<int>(state.range(0)));
    const auto points =
        StampPoints(static_cast<int>(state.range(1)), layer.halfExtent(), kStampsBeforeReset);
    size_t i = 0;
    for (auto _ : state) {
        layer.surface->StampAt(points[i++ % points.size()]);
        benchmark::DoNotOptimize(layer.surface->progress());
        if (i % kStampsBeforeReset == 0) {
            state.PauseTiming();
            layer.surface->Reset();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_StampAndProgress)->ArgsProduct({{512, 1024}, {0, 1}})->Unit(benchmark::kMicrosecond);

void BM_ProgressQuery(benchmark::State& state) {
    MudLayer layer(static_cast<int>(state.range(0)));
    layer.surface->StampAt({0, 0});
    for (auto _ : state) benchmark::DoNotOptimize(layer.surface->progress());
}
BENCHMARK(BM_ProgressQuery)->Arg(512)->Arg(1024);

void BM_FullRecount(benchmark::State& state) {
    MudLayer layer(static_cast<int>(state.range(0)));
    for (const Vec3& p : ScatteredPoints(layer.halfExtent(), 200)) layer.surface->StampAt(p);
    for (auto _ : state) benchmark::DoNotOptimize(layer.surface->RecountProgress());
}
BENCHMARK(BM_FullRecount)->Arg(512)->Arg(1024)->Unit(benchmark::kMicrosecond);

// Both in one run, to report how many stamps (each with a progress query) one full recount
// of the mask would pay for. Arguments: mask size, stamp pattern, brush width in texels.
void BM_RecountsPerStamp(benchmark::State& state) {
    MudLayer layer(static_cast<int>(state.range(0)), ScratchQuality::Full,
                   static_cast<float>(state.range(2)));
    const auto points =
        StampPoints(static_cast<int>(state.range(1)), layer.halfExtent(), kStampsBeforeReset);
    double stampSeconds = 0, recountSeconds = 0;
    int64_t stamps = 0, recounts = 0;
    size_t i = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        for (int k = 0; k < kStampsBeforeReset; ++k) {
            layer.surface->StampAt(points[i++ % points.size()]);
            benchmark::DoNotOptimize(layer.surface->progress());
        }
        const auto t1 = Clock::now();
        benchmark::DoNotOptimize(layer.surface->RecountProgress());
        const auto t2 = Clock::now();
        stampSeconds += std::chrono::duration<double>(t1 - t0).count();
        recountSeconds += std::chrono::duration<double>(t2 - t1).count();
        stamps += kStampsBeforeReset;
        ++recounts;
        layer.surface->Reset();
    }
    const double perStamp = stampSeconds / std::max<int64_t>(stamps, 1);
    const double perRecount = recountSeconds / std::max<int64_t>(recounts, 1);
    state.counters["stamp_us"] = perStamp * 1e6;
    state.counters["recount_us"] = perRecount * 1e6;
    state.counters["recount_over_stamp"] = perRecount / perStamp;
}
BENCHMARK(BM_RecountsPerStamp)
    ->ArgsProduct({{512, 1024}, {0, 1}, {32, 64}})
    ->Unit(benchmark::kMillisecond);

// The recount against the least any count of the same bytes can cost: one pass reading the
// mask and the sprite's alpha together (an exclusive-or of all their bytes), timed in turn.
void BM_RecountAgainstTightLoop(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    auto texture = std::make_shared<Texture>(size, size, Color32{120, 80, 40, 255});
    ScratchMask mask;
    mask.Build(*Sprite::Create(texture, {0.5f, 0.5f}, kPixelsPerUnit), 1, ScratchMode::Erase);
    std::mt19937 random(7);
    std::uniform_real_distribution<float> pos(0, static_cast<float>(size));
    for (int i = 0; i < 200; ++i) mask.Stamp({pos(random), pos(random)}, {16, 16});
    std::vector<uint8_t> maskBytes(static_cast<size_t>(size) * size),
        alphaBytes(maskBytes.size(), 255);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) maskBytes[static_cast<size_t>(y) * size + x] = mask.At(x, y);
    double recountSeconds = 0, tightSeconds = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        benchmark::DoNotOptimize(mask.CountFinished());
        const auto t1 = Clock::now();
        uint8_t x = 0;
        for (size_t i = 0; i < maskBytes.size(); ++i) x ^= maskBytes[i] ^ alphaBytes[i];
        benchmark::DoNotOptimize(x);
        const auto t2 = Clock::now();
        recountSeconds += std::chrono::duration<double>(t1 - t0).count();
        tightSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["recount_us"] = recountSeconds / n * 1e6;
    state.counters["tight_us"] = tightSeconds / n * 1e6;
    state.counters["recount_over_tight"] = recountSeconds / tightSeconds;
}
BENCHMARK(BM_RecountAgainstTightLoop)->Arg(1024)->Unit(benchmark::kMicrosecond);

// Building a stage's dirt layer: a 1080 x 1400 picture kept round its content (994 x 1400 of
// it, like the pathway's dust), at Medium quality, from its sprite to a mask ready to rub.
void BM_BuildLayer(benchmark::State& state) {
    const PixelRect box{43, 0, 994, 1400};
    auto texture = std::make_shared<Texture>(box.width, box.height);
    std::mt19937 random(3);
    for (int y = 0; y < box.height; ++y)
        for (int x = 0; x < box.width; ++x)
            texture->SetPixel(x, y, {120, 80, 40, static_cast<uint8_t>(random() % 256)});
    const Sprite sprite(texture, texture->bounds(), {0.5f, 0.5f}, kPixelsPerUnit, "dust",
                        PictureFrame{1080, 1400, box});
    for (auto _ : state) {
        ScratchMask mask;
        benchmark::DoNotOptimize(
            mask.Build(sprite, QualityDivisor(ScratchQuality::Medium), ScratchMode::Erase));
    }
}
BENCHMARK(BM_BuildLayer)->Unit(benchmark::kMicrosecond);

// Ten seconds of a finger sweeping back and forth over the layer at 90 frames per second,
// through the pointer, the main camera and the world's frame, with each frame's changed
// rectangle uploaded to a (software) renderer.
void BM_ScriptedRub(benchmark::State& state) {
    Screen::SetSize(1080, 1920);
    const auto quality = static_cast<ScratchQuality>(state.range(1));
    std::vector<double> frameMicros;
    for (auto _ : state) {
        state.PauseTiming();
        MudLayer layer(static_cast<int>(state.range(0)), quality);
        GameObject* cameraObject = layer.world.CreateObject("Main Camera");
        cameraObject->SetTag("MainCamera");
        cameraObject->transform().SetPosition({0, 0, -10});
        auto* camera = cameraObject->AddComponent<Camera>();
        camera->orthographicSize = layer.halfExtent() / camera->aspect();  // fit the width
        SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
        Texture& shown = *layer.surface->displayedSprite()->sprite->texture();
        shown.GpuCopy(renderer);
        InputSystem& input = layer.world.Service<InputSystem>();
        const float h = layer.halfExtent() * 0.9f;
        auto screenAt = [&](double t) {
            // Across and back every second, drifting down and up every eight.
            const double across = std::sin(t * 2 * kPi);
            const double down = std::cos(t * 2 * kPi / 8);
            return camera->WorldToScreenPoint({float(across * h), float(down * h), 0}).xy();
        };
        input.Press(screenAt(0));
        state.ResumeTiming();

        constexpr int kFrames = 900;
        for (int f = 1; f <= kFrames; ++f) {
            const auto t0 = Clock::now();
            input.Move(screenAt(f / 90.0));
            layer.world.Tick(1.0 / 90);
            shown.GpuCopy(renderer);
            frameMicros.push_back(
                std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
        }

        state.PauseTiming();
        state.counters["progress"] = layer.progressSeen;
        Texture::ForgetRenderer(renderer);
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(target);
        state.ResumeTiming();
    }
    std::sort(frameMicros.begin(), frameMicros.end());
    auto at = [&](double q) {
        return frameMicros[std::min(frameMicros.size() - 1, size_t(q * frameMicros.size()))];
    };
    state.counters["frame_p50_us"] = at(0.50);
    state.counters["frame_p99_us"] = at(0.99);
    state.counters["frame_max_us"] = frameMicros.back();
}
BENCHMARK(BM_ScriptedRub)
    ->Args({1024, static_cast<int>(ScratchQuality::Full)})
    ->Args({1024, static_cast<int>(ScratchQuality::Low)})
    ->Args({512, static_cast<int>(ScratchQuality::Full)})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
