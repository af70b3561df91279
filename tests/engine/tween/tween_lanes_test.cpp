// Float tweens through a small setter play from lanes beside the active list; the same tweens
// through a setter that keeps state of its own (a mutable lambda) play from their records. Both
// must give the same values on the same frames, whatever the loops, eases, frame lengths and
// whatever game code does to them in the middle of a frame.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/tween/tween_lanes.h"
#include "engine/tween/tweens.h"
#include "tests/engine/tween/tween_fixture.h"

using namespace engine;
using tween_testing::TweenTest;

namespace {

// Stores the value and, when given one, runs a hook: one type, so tweens of it share a run.
struct StoreAndHook {
    float* out;
    const std::function<void()>* hook;
    void operator()(float v) const {
        *out = v;
        if (hook) (*hook)();
    }
};

// One float played twice: `lane` through a plain setter, `record` through a mutable one.
struct Pair {
    float lane = 0;
    float record = 0;
    int laneCompletes = 0;
    int recordCompletes = 0;
    Tween laneTween;
    Tween recordTween;

    void Make(float end, float duration, const std::function<void(Tween&)>& options) {
        float* l = &lane;
        float* r = &record;
        laneTween = Tweens::To([l] { return *l; }, StoreAndHook{l, nullptr}, end, duration);
        recordTween =
            Tweens::To([r] { return *r; }, [r](float v) mutable { *r = v; }, end, duration);
        options(laneTween);
        options(recordTween);
        laneTween.OnComplete([this] { ++laneCompletes; });
        recordTween.OnComplete([this] { ++recordCompletes; });
    }
};

}  // namespace

using TweenLanesTest = TweenTest;

TEST_F(TweenLanesTest, LaneAndRecordGiveTheSameValuesFrameByFrame) {
    struct Case {
        const char* name;
        std::function<void(Tween&)> options;
        float duration;
        std::vector<double> frames;  // frame lengths, repeated until `count` frames
        int count;
    };
    const std::vector<double> sixty{1.0 / 60};
    const std::vector<double> ragged{0.016, 0.033, 0.1, 0.004, 0.7, 0.0, 0.02};
    const Case cases[] = {
        {"yoyo forever, OutQuad",
         [](Tween& t) { t.SetEase(Ease::OutQuad).SetLoops(-1, LoopType::Yoyo); }, 0.5f, sixty, 200},
        {"three restarts, Linear", [](Tween& t) { t.SetEase(Ease::Linear).SetLoops(3); }, 0.5f,
         sixty, 120},
        {"five yoyos, InOutSine, 30 fps",
         [](Tween& t) { t.SetEase(Ease::InOutSine).SetLoops(5, LoopType::Yoyo); },
         0.3f,
         {1.0 / 30},
         60},
        {"incremental, OutBack",
         [](Tween& t) { t.SetEase(Ease::OutBack).SetLoops(4, LoopType::Incremental); }, 0.25f,
         sixty, 80},
        {"restart forever, OutBounce, ragged frames",
         [](Tween& t) { t.SetEase(Ease::OutBounce).SetLoops(-1); }, 0.3f, ragged, 70},
        {"yoyo forever, InOutQuad, ragged frames",
         [](Tween& t) { t.SetEase(Ease::InOutQuad).SetLoops(-1, LoopType::Yoyo); }, 0.2f, ragged,
         70},
        {"delayed, OutElastic",
         [](Tween& t) { t.SetEase(Ease::OutElastic).SetDelay(0.2f).SetLoops(2, LoopType::Yoyo); },
         0.4f, sixty, 90},
        {"unscaled, InCubic",
         [](Tween& t) { t.SetEase(Ease::InCubic).SetUnscaled().SetLoops(-1, LoopType::Yoyo); },
         0.35f, sixty, 90},
        {"once, the default ease", [](Tween&) {}, 0.5f, sixty, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pair pair;
        pair.Make(2.0f, c.duration, c.options);
        for (int f = 0; f < c.count; ++f) {
            // Game time runs at half speed for a while, so scaled and unscaled tweens differ.
            world.clock().timeScale = (f / 20) % 2 ? 0.5f : 1.0f;
            world.Tick(c.frames[static_cast<size_t>(f) % c.frames.size()]);
            ASSERT_EQ(pair.lane, pair.record) << "frame " << f;
            ASSERT_EQ(pair.laneCompletes, pair.recordCompletes) << "frame " << f;
            ASSERT_EQ(pair.laneTween.IsActive(), pair.recordTween.IsActive()) << "frame " << f;
        }
        EXPECT_EQ(pair.laneTween.CompletedLoops(), pair.recordTween.CompletedLoops());
        EXPECT_EQ(pair.laneTween.Elapsed(), pair.recordTween.Elapsed());
        Tweens::KillAll();
        world.Tick(0);
    }
    world.clock().timeScale = 1;
}

// Game code earlier in the frame acts on a running tween: it takes effect that very frame, as
// for a tween on its record. The code runs in a per-frame callback of a tween made first, or in
// the setter of one (a setter of the same type and ease, so both play in one run of lanes).
TEST_F(TweenLanesTest, ActionsFromEarlierInTheFrameTakeEffectAtOnce) {
    struct Case {
        const char* name;
        std::function<void(Tween&)> act;
    };
    const Case cases[] = {
        {"kill", [](Tween& t) { t.Kill(); }},
        {"kill completing", [](Tween& t) { t.Kill(true); }},
        {"complete", [](Tween& t) { t.Complete(); }},
        {"pause", [](Tween& t) { t.Pause(); }},
        {"pause and play",
         [](Tween& t) {
             t.Pause();
             t.Play();
         }},
        {"new ease", [](Tween& t) { t.SetEase(Ease::InQuad); }},
        {"new loops", [](Tween& t) { t.SetLoops(2, LoopType::Restart); }},
        {"real time", [](Tween& t) { t.SetUnscaled(); }},
        {"a step callback", [](Tween& t) { t.OnStepComplete([] {}); }},
        {"read its time", [](Tween& t) { (void)t.Elapsed(); }},
    };
    for (const bool fromSetter : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) +
                         (fromSetter ? ", from a setter" : ", from a callback"));
            world.clock().timeScale = 0.5f;
            int frame = 0;
            Pair pair;
            std::function<void()> hook = [&] {
                if (++frame == 25) {
                    c.act(pair.laneTween);
                    c.act(pair.recordTween);
                }
            };
            float driver = 0;
            Tween made =
                Tweens::To([&] { return driver; },
                           StoreAndHook{&driver, fromSetter ? &hook : nullptr}, 1.0f, 100.0f);
            if (!fromSetter) made.OnUpdate(hook);
            pair.Make(-3.0f, 0.4f, [](Tween& t) { t.SetLoops(-1, LoopType::Yoyo); });
            for (int f = 0; f < 60; ++f) {
                world.Tick(1.0 / 60);
                ASSERT_EQ(pair.lane, pair.record) << "frame " << f;
                ASSERT_EQ(pair.laneCompletes, pair.recordCompletes) << "frame " << f;
                ASSERT_EQ(pair.laneTween.IsPlaying(), pair.recordTween.IsPlaying())
                    << "frame " << f;
            }
            ASSERT_EQ(frame, 60);
            Tweens::KillAll();
            world.Tick(0);
        }
    }
    world.clock().timeScale = 1;
}

// Two tweens on one value: the one made later writes last and wins, on a lane or a record.
TEST_F(TweenLanesTest, TheLaterOfTwoTweensOnOneValueWins) {
    for (const bool firstOnLane : {true, false}) {
        for (const bool secondOnLane : {true, false}) {
            SCOPED_TRACE(std::to_string(firstOnLane) + std::to_string(secondOnLane));
            float shared = 0;
            float alone = 0;
            auto make = [](float* v, bool onLane, float end, Ease ease) {
                auto get = [] { return 0.0f; };  // both start from 0, whoever writes first
                Tween t = onLane ? Tweens::To(
                                       get, [v](float x) { *v = x; }, end, 0.5f)
                                 : Tweens::To(
                                       get, [v](float x) mutable { *v = x; }, end, 0.5f);
                t.SetEase(ease).SetLoops(-1, LoopType::Yoyo);
            };
            make(&shared, firstOnLane, 5.0f, Ease::OutQuad);
            make(&shared, secondOnLane, -5.0f, Ease::InSine);
            make(&alone, true, -5.0f, Ease::InSine);
            for (int f = 0; f < 50; ++f) {
                world.Tick(1.0 / 60);
                ASSERT_EQ(shared, alone) << "frame " << f;
            }
            Tweens::KillAll();
            world.Tick(0);
        }
    }
}

// The lanes are worked out with the widest instruction set the processor has; each must give
// the plain code's values bit for bit, loop ends included, for every ease, whatever the run's
// length (the sets take 4, 8 or 16 lanes at a time and finish the rest one by one).
TEST(TweenLanesCodeTest, EveryInstructionSetGivesThePlainValues) {
    using namespace engine::tween_detail;
    std::mt19937 random(19);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    TweenLanes lanes;
    for (size_t k = 0; k < kRunLength; ++k) {
        lanes.Append();
        const float duration = 0.05f + 2.0f * unit(random);
        lanes.duration[k] = duration;
        // Anywhere in the loop, a good share of them a frame or less from its end.
        const float at = k % 3 ? unit(random) : 1.0f - 0.02f * unit(random);
        lanes.local[k] = static_cast<double>(duration) * at;
        lanes.from[k] = -5.0f + 10.0f * unit(random);
        lanes.to[k] = -5.0f + 10.0f * unit(random);
        const uint32_t index = k % 17 == 0 ? static_cast<uint32_t>(kLaneMaxIndex) : k % 5;
        lanes.loop[k] = (index << kLaneIndexShift) | (k % 2 ? kLaneYoyo : 0) |
                        (k % 4 == 1 ? kLaneBack : 0) | (k % 3 == 0 ? kLaneCounted : 0);
        lanes.handBack[k] = static_cast<int32_t>(k % 7);
    }
    std::vector<LaneCode> codes;
    for (const LaneCode code : {LaneCode::Avx2, LaneCode::Avx512})
        if (LaneCodeRuns(code)) codes.push_back(code);
    if (codes.empty()) GTEST_SKIP() << "this processor has only the plain code";
    for (int e = 0; e <= static_cast<int>(Ease::InOutBounce); ++e) {
        const auto ease = static_cast<Ease>(e);
        for (const double delta : {0.0, 1.0 / 60, 0.1, 0.9}) {
            for (const size_t begin : {size_t{0}, size_t{3}}) {
                const size_t count = kRunLength - begin - (begin ? 10 : 0);
                TweenLanes plainLanes = lanes;
                LaneRun plain;
                plain.begin = begin;
                LaneComputeFor(ease, LaneCode::Plain)(plainLanes, count, delta, plain);
                for (const LaneCode code : codes) {
                    SCOPED_TRACE(std::string(EaseName(ease)) + ", code " +
                                 std::to_string(static_cast<int>(code)) + ", delta " +
                                 std::to_string(delta) + ", from lane " + std::to_string(begin));
                    TweenLanes wideLanes = lanes;
                    LaneRun wide;
                    wide.begin = begin;
                    LaneComputeFor(ease, code)(wideLanes, count, delta, wide);
                    ASSERT_EQ(std::memcmp(plainLanes.local.data(), wideLanes.local.data(),
                                          lanes.local.size() * sizeof(double)),
                              0);
                    for (size_t i = 0; i < count; ++i) {
                        ASSERT_EQ(std::memcmp(&plain.before[i], &wide.before[i], sizeof(double)), 0)
                            << "lane " << i;
                        ASSERT_EQ(std::memcmp(&plain.value[i], &wide.value[i], sizeof(float)), 0)
                            << "lane " << i << ": " << plain.value[i] << " vs " << wide.value[i];
                        ASSERT_EQ(plain.loop[i], wide.loop[i]) << "lane " << i;
                        ASSERT_EQ(plain.wrapped[i], wide.wrapped[i]) << "lane " << i;
                    }
                }
            }
        }
    }
}
