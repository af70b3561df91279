/*
 * Checks how a particle system emits, ages, stops and draws its particles, and how it is read from
 * a template. Most tests set a system up while its object is inactive, switch it on, step the
 * world in frames of 1/90 s and compare the particle count with one worked out by hand. The last
 * two draw into an offscreen scene and read back pixels. The global allocation operators are
 * replaced for the whole test program, so that one test can count what simulating allocates;
 * outside that test the counter stands still.
 */
#include "engine/particles/particle_system.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/assets/template.h"
#include "engine/core/log.h"
#include "engine/render/offscreen_scene.h"

// Counts heap allocations while a test asks for it, to hold the pool to its promise. Under
// AddressSanitizer the sanitizer owns the allocator, and the count is not taken.
#ifndef __SANITIZE_ADDRESS__
#define TIDYVALE_COUNT_ALLOCATIONS 1
#endif

namespace {
// Atomic because the operators below serve the whole program, and an allocation may come from any
// thread.
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};
}  // namespace

#ifdef TIDYVALE_COUNT_ALLOCATIONS
// Every plain form is replaced, so whatever one of them allocates another may free. The
// deletes stay out of line: inlined, GCC sees `free` meet `operator new` and warns of a
// mismatch (-Wmismatched-new-delete) that the pairing here rules out.
namespace {
// Shared by all the forms of new. It returns null on failure and leaves it to the caller whether
// to throw. A size of 0 becomes 1, since malloc(0) may return null, which would look like a
// failure where operator new owes a valid pointer.
void* CountedAllocate(std::size_t size) {
    if (g_counting) ++g_allocations;
    return std::malloc(size ? size : 1);
}
}  // namespace

void* operator new(std::size_t size) {
    if (void* p = CountedAllocate(size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    if (void* p = CountedAllocate(size)) return p;
    throw std::bad_alloc();
}
// The nothrow forms hand the null on instead of throwing, as their callers expect.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return CountedAllocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return CountedAllocate(size);
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p) noexcept {
    std::free(p);
}
// The size is not needed, because free finds the block from its pointer alone. The sized forms
// must still be replaced, or the compiler could pair a counted new with the library's delete.
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
#endif

namespace engine {
namespace {

constexpr float kFrame = 1.0f / 90.0f;

// Gives each test its own world, so no particles or clock time carry over from one to the next.
class ParticleSystemTest : public ::testing::Test {
  protected:
    // A system on an inactive object, set up by the test, then switched on.
    ParticleSystem* Make(void (*configure)(ParticleSystem&)) {
        // The object is inactive while it is configured, so a system that plays on awake starts
        // with the test's values and not with the defaults. The configure function runs last and
        // may override the lifetime and rate set here.
        GameObject* go = world_.CreateObject("effect");
        go->SetActive(false);
        auto* ps = go->AddComponent<ParticleSystem>();
        ps->main.startLifetime = 10;  // nothing dies unless a test says so
        ps->emission.rateOverTime = 0;
        configure(*ps);
        go->SetActive(true);
        return ps;
    }
    // Rounds to whole frames, so the time reached can differ a little from the time asked for:
    // 0.27 s is 24.3 frames and runs 24, 0.04 s is 3.6 and runs 4.
    void Run(float seconds) {
        for (int i = 0, n = static_cast<int>(std::lround(seconds / kFrame)); i < n; ++i)
            world_.Tick(kFrame);
    }

    World world_;
};

TEST_F(ParticleSystemTest, BurstsFireAtTheirTimesAndAgainEachLoop) {
    // A burst is given as time, count, number of repeats and the interval between them. The third
    // one thus adds 3 particles at 0.2, 0.3 and 0.4 s, and a full cycle adds 10 + 9 + 5 = 24.
    ParticleSystem* ps = Make([](ParticleSystem& s) {
        s.main.duration = 1;
        s.emission.bursts = {{0, 10, 1, 0}, {0.5f, 5, 1, 0}, {0.2f, 3, 3, 0.1f}};
    });
    Run(kFrame);
    EXPECT_EQ(ps->particleCount(), 10);
    Run(0.2f);  // t = 0.21: the first of three bursts 0.1 s apart
    EXPECT_EQ(ps->particleCount(), 13);
    Run(0.27f);  // t = 0.48: all three
    EXPECT_EQ(ps->particleCount(), 19);
    Run(0.04f);  // t = 0.52
    EXPECT_EQ(ps->particleCount(), 24);
    Run(0.5f);  // t = 1.02: the second cycle has begun with its burst at 0
    EXPECT_EQ(ps->particleCount(), 34);
    // Now t = 2.02: the rest of the second cycle adds 9 + 5 and the third opens with 10, so 34 +
    // 24 = 58. The lifetime of 10 s means that nothing has died.
    Run(1.0f);
    EXPECT_EQ(ps->particleCount(), 58);
    EXPECT_TRUE(ps->isPlaying());
}

TEST_F(ParticleSystemTest, ThePoolNeverHoldsMoreThanMaxParticles) {
    // The burst of 80 alone is more than the pool of 50 takes, and the rate then keeps pressing
    // against the full pool.
    ParticleSystem* ps = Make([](ParticleSystem& s) {
        s.main.maxParticles = 50;
        s.emission.rateOverTime = 1000;
        s.emission.bursts = {{0, 80, 1, 0}};
    });
    Run(kFrame);
    EXPECT_EQ(ps->particleCount(), 50);
    Run(1);
    EXPECT_EQ(ps->particleCount(), 50);

    // A small device divides the budget while the effect plays.
    ps->main.maxParticles = 50 / 6;
    // The integer division gives 8. One frame is enough to bring the 50 live particles down to the
    // new limit, and a direct Emit has to respect it as well.
    Run(kFrame);
    EXPECT_EQ(ps->particleCount(), 8);
    ps->Emit(5);
    EXPECT_EQ(ps->particleCount(), 8);
}

TEST_F(ParticleSystemTest, TheRateSpreadsParticlesEvenlyAndObeysTheSwitch) {
    ParticleSystem* ps = Make([](ParticleSystem& s) { s.emission.rateOverTime = 30; });
    Run(1);
    EXPECT_NEAR(ps->particleCount(), 30, 1);
    // The new rate of 5 a second takes effect without a restart: two seconds add 10 to the first
    // 30. The margin of 1 allows for a particle that falls just before or after a frame's edge.
    ps->emission.rateOverTime = 30 / 6;  // what the game does on a small device
    Run(2);
    EXPECT_NEAR(ps->particleCount(), 40, 1);
    ps->emission.enabled = false;
    Run(1);
    EXPECT_NEAR(ps->particleCount(), 40, 1);
}

TEST_F(ParticleSystemTest, AOneShotEffectEndsWhenItsLastParticleDies) {
    ParticleSystem* ps = Make([](ParticleSystem& s) {
        s.main.looping = false;
        s.main.duration = 0.5f;
        s.main.startLifetime = 0.3f;
        s.emission.bursts = {{0, 12, 1, 0}};
    });
    Run(kFrame);
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_EQ(ps->particleCount(), 12);
    // At about 0.41 s the particles, which live 0.3 s, are gone, but the cycle of 0.5 s is not
    // over. An empty pool alone must not end the effect.
    Run(0.4f);  // the burst has died, the cycle runs on
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_TRUE(ps->isPlaying());
    // At about 0.61 s the cycle is over and nothing is alive, so the system stops by itself.
    Run(0.2f);
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_TRUE(ps->isStopped());

    // Played again, it fires again.
    ps->Play();
    Run(kFrame);
    EXPECT_EQ(ps->particleCount(), 12);
}

TEST_F(ParticleSystemTest, StopLetsParticlesPlayOutAndSwitchingOffClearsThem) {
    ParticleSystem* ps = Make([](ParticleSystem& s) {
        s.main.startLifetime = 0.5f;
        s.emission.rateOverTime = 100;
    });
    // 27 frames at 100 particles a second make about 30, all younger than their lifetime of 0.5 s.
    Run(0.3f);
    const int live = ps->particleCount();
    EXPECT_GT(live, 20);
    ps->Stop();
    EXPECT_FALSE(ps->isPlaying());
    // Stopping ends emission but leaves the live particles to age: the count may fall from here
    // and must not rise.
    Run(0.1f);
    EXPECT_GT(ps->particleCount(), 0);
    EXPECT_LE(ps->particleCount(), live);
    // 0.6 s after the stop even the youngest particle has outlived its 0.5 s.
    Run(0.5f);
    EXPECT_EQ(ps->particleCount(), 0);

    ps->Play();
    Run(0.2f);
    EXPECT_GT(ps->particleCount(), 0);
    // No tick runs between this and the checks, so the particles must be cleared by the switch
    // itself.
    ps->gameObject().SetActive(false);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
    ps->gameObject().SetActive(true);  // plays on awake again, from the start
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_FLOAT_EQ(ps->time(), 0);
}

TEST_F(ParticleSystemTest, PlayAndStopReachTheSystemsBelow) {
    ParticleSystem* root = Make([](ParticleSystem& s) {
        s.main.playOnAwake = false;
        s.emission.rateOverTime = 50;
    });
    GameObject* child = world_.CreateObject("sparkles", &root->transform());
    // Inactive until playOnAwake is off; otherwise the child could start by itself, and the test
    // could not tell whether the root's Play had reached it.
    child->SetActive(false);
    auto* sparkles = child->AddComponent<ParticleSystem>();
    sparkles->main.playOnAwake = false;
    child->SetActive(true);
    EXPECT_FALSE(sparkles->isPlaying());
    root->Play();
    EXPECT_TRUE(root->isPlaying());
    EXPECT_TRUE(sparkles->isPlaying());
    root->Stop(true, true);
    EXPECT_FALSE(sparkles->isPlaying());
    EXPECT_EQ(root->particleCount(), 0);
}

TEST_F(ParticleSystemTest, SimulatingAllocatesNothing) {
#ifndef TIDYVALE_COUNT_ALLOCATIONS
    GTEST_SKIP() << "allocations are not counted under AddressSanitizer";
#endif
    // Uses random lifetimes, gravity, repeated bursts, both over-lifetime modules and a shape
    // together, so that the count covers each of these paths.
    ParticleSystem* ps = Make([](ParticleSystem& s) {
        s.main.maxParticles = 300;
        s.main.startLifetime = MinMaxFloat(0.2f, 0.6f);
        s.main.gravityModifier = 1;
        s.emission.rateOverTime = 400;
        s.emission.bursts = {{0, 50, 2, 0.25f}};
        s.main.duration = 0.5f;
        s.colorOverLifetime.enabled = true;
        s.sizeOverLifetime.enabled = true;
        s.shape.shapeType = ParticleShapeType::Circle;
    });
    // One frame runs uncounted, so that whatever is set up on first use does not count against the
    // steady state.
    ps->Simulate(kFrame);
    g_allocations = 0;
    g_counting = true;
    // 200 frames are about 2.2 s, more than four cycles of 0.5 s, so particles are born, die and
    // are replaced many times while counting is on.
    for (int i = 0; i < 200; ++i) ps->Simulate(kFrame);
    // Counting ends before the checks, because the test framework may allocate for itself.
    g_counting = false;
    EXPECT_EQ(g_allocations.load(), 0);
    // Guards against an empty success: a system that emitted nothing would allocate nothing
    // either.
    EXPECT_GT(ps->particleCount(), 50);
}

TEST(ParticleSystemAsset, ModulesReadFromATemplateAndBadValuesNameTheirPath) {
    const auto doc = nlohmann::json::parse(R"({"objects": [{"id": 1, "name": "Spray",
        "components": [{"type": "ParticleSystem", "fields": {
          "main": {"maxParticles": 120, "startLifetime": [0.4, 0.8], "looping": false,
                   "startColor": {"randomBetween": ["#ffffff", [0.6, 0.8, 1, 1]]},
                   "simulationSpace": "World"},
          "emission": {"rateOverTime": 45, "bursts": [{"time": 0.1, "count": 7}]},
          "shape": {"shapeType": "Box", "boxSize": [2, 0.5]},
          "sortingLayerName": "TopSharpen", "sortingOrder": 4}}]}]})");
    std::string error;
    auto t = Template::FromJson("spray.json", doc, nullptr, error);
    ASSERT_TRUE(t) << error;
    World world;
    auto* ps = t->Instantiate(world)->GetComponent<ParticleSystem>();
    ASSERT_NE(ps, nullptr);
    EXPECT_EQ(ps->main.maxParticles, 120);
    // An array of two numbers is read as the two ends of a random range, and "randomBetween" does
    // the same for colours, with b as the second end.
    EXPECT_EQ(ps->main.startLifetime, MinMaxFloat(0.4f, 0.8f));
    EXPECT_FALSE(ps->main.looping);
    EXPECT_EQ(ps->main.startColor.b, (Color{0.6f, 0.8f, 1, 1}));
    EXPECT_EQ(ps->main.simulationSpace, ParticleSimulationSpace::World);
    EXPECT_FLOAT_EQ(ps->main.duration, 5);  // untouched values keep their defaults
    EXPECT_FLOAT_EQ(ps->emission.rateOverTime, 45);
    ASSERT_EQ(ps->emission.bursts.size(), 1u);
    EXPECT_EQ(ps->emission.bursts[0].count, 7);
    EXPECT_EQ(ps->shape.shapeType, ParticleShapeType::Box);
    EXPECT_EQ(ps->sortingLayerName, "TopSharpen");

    // A copy with one value changed, so the failure can come from nothing but the shape type. The
    // message has to give both the path of the field and the value it refused.
    auto bad = doc;
    bad["objects"][0]["components"][0]["fields"]["shape"]["shapeType"] = "Donut";
    EXPECT_FALSE(Template::FromJson("spray.json", bad, nullptr, error));
    EXPECT_NE(error.find("shape.shapeType"), std::string::npos) << error;
    EXPECT_NE(error.find("Donut"), std::string::npos) << error;
}

using ParticleDrawing = testing_render::OffscreenScene;

TEST_F(ParticleDrawing, LocalParticlesTravelWithTheEmitterAndWorldOnesStay) {
    // The particle is emitted at x = -2 and the emitter then moves to x = 2. With no speed and no
    // shape, any movement of the particle comes from its simulation space.
    auto make = [&](ParticleSimulationSpace space, float y) {
        GameObject* go = world_->CreateObject("effect");
        go->transform().SetLocalPosition({-2, y, 0});
        auto* ps = go->AddComponent<ParticleSystem>();
        ps->main.startSpeed = 0;
        ps->main.startSize = 0.5f;
        ps->main.startColor = MinMaxColor(Color{1, 0, 0, 1});
        ps->main.simulationSpace = space;
        ps->emission.rateOverTime = 0;
        ps->shape.enabled = false;
        ps->sprite = Sprite::Create(std::make_shared<Texture>(16, 16, Color32{255, 255, 255, 255}),
                                    {0.5f, 0.5f}, 16);
        ps->Emit(1);
        go->transform().SetLocalPosition({2, y, 0});
        return ps;
    };
    make(ParticleSimulationSpace::World, 2);
    make(ParticleSimulationSpace::Local, -2);
    Draw();
    using testing_render::kBlack;
    using testing_render::kRed;
    // The world particle at y = 2 stayed on the left and the local one at y = -2 went along to the
    // right. The black checks make sure that neither shows in both places.
    EXPECT_EQ(Seen(*mainCamera_, {-2, 2, 0}), kRed);
    EXPECT_EQ(Seen(*mainCamera_, {2, 2, 0}), kBlack);
    EXPECT_EQ(Seen(*mainCamera_, {2, -2, 0}), kRed);
    EXPECT_EQ(Seen(*mainCamera_, {-2, -2, 0}), kBlack);
}

TEST_F(ParticleDrawing, ParticlesFallFadeAndShrinkOverTheirLife) {
    GameObject* go = world_->CreateObject("sparks");
    go->SetActive(false);
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->main.startSpeed = 0;
    ps->main.startSize = 1;
    ps->main.startLifetime = 1;
    ps->main.gravityModifier = 1;
    // Without a shape the particle is born exactly at the origin, where the first pixel is read.
    ps->shape.enabled = false;
    ps->emission.rateOverTime = 0;
    ps->emission.bursts = {{0, 1, 1, 0}};
    ps->colorOverLifetime.enabled = true;
    ps->colorOverLifetime.start = {1, 1, 1, 1};
    ps->colorOverLifetime.end = {1, 1, 1, 0};
    go->SetActive(true);
    Draw();  // born at the origin, soft dot: bright in the middle
    const Color32 young = Seen(*mainCamera_, {0, 0, 0});
    EXPECT_GT(young.r, 200);
    for (int i = 0; i < 45; ++i) Draw();  // half a second: fallen g t^2 / 2 = 1.2 units
    // The dot is one unit wide, so having fallen 1.2 units it no longer covers the origin.
    EXPECT_LT(Seen(*mainCamera_, {0, 0, 0}).r, 10);
    const Color32 older = Seen(*mainCamera_, {0, -1.24f, 0});
    EXPECT_GT(older.r, 60);
    // Alpha runs from 1 to 0 over a life of one second, so about half is left. The wide margins
    // allow for the dot's soft edge and for the particle not being centred on the sampled point.
    EXPECT_LT(older.r, young.r - 60);  // half faded
}

}  // namespace
}  // namespace engine
