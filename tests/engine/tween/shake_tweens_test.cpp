/*
 * Checks shakes of position and rotation, both as tweens played by a hand-stepped world and as
 * bare offsets from ShakeOffset. PlayPositionShake records where an object stands after each
 * frame, and the tests compare those records with the rest position, with another frame rate and
 * with another seed. The remaining tests look at how options shape the points, at which angle a
 * delayed rotation shake takes as its centre, and at what happens when the object is destroyed.
 */
#include "engine/tween/shake_tweens.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/math/quat.h"
#include "tests/engine/tween/tween_fixture.h"

using namespace engine;
using tween_testing::TweenTest;

using ShakeTest = TweenTest;

namespace {

// Where a position shake of one second stands after each of `frames` equal frames.
std::vector<Vec3> PlayPositionShake(World& world, Vec3 rest, Vec3 strength, ShakeOptions options,
                                    int frames) {
    Transform& t = world.CreateObject("shaken")->transform();
    t.SetLocalPosition(rest);
    Tweens::ShakePosition(t, 1.0f, strength, options);
    std::vector<Vec3> seen;
    for (int i = 0; i < frames; ++i) {
        // The frames add up to the one second of the shake, so entry i stands at (i + 1) / frames
        // seconds and the last entry is the finished shake.
        world.Tick(1.0 / frames);
        seen.push_back(t.localPosition());
    }
    return seen;
}

}  // namespace

TEST_F(ShakeTest, PositionShakeStaysWithinItsStrengthAndComesBackToRest) {
    const Vec3 rest{2, -1, 0};
    const Vec3 strength{0.5f, 0.25f, 0};
    const auto seen = PlayPositionShake(world, rest, strength, {}, 60);
    float farthest = 0;
    // Leaves out the last frame, which must match the rest exactly and is checked below.
    for (size_t i = 0; i + 1 < seen.size(); ++i) {
        const Vec3 d = seen[i] - rest;
        EXPECT_LE(std::abs(d.x), strength.x + 1e-4f) << "frame " << i;
        EXPECT_LE(std::abs(d.y), strength.y + 1e-4f) << "frame " << i;
        EXPECT_FLOAT_EQ(d.z, 0);
        farthest = std::max(farthest, std::abs(d.x) + std::abs(d.y));
    }
    EXPECT_GT(farthest, 0.2f) << "the shake should visibly move the object";
    EXPECT_EQ(seen.back(), rest) << "a finished shake leaves the object exactly where it was";
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(ShakeTest, TheSameShakePlaysTheSameAtAnyFrameRateAndASeedChangesIt) {
    const Vec3 strength{1, 1, 0};
    const auto at60 = PlayPositionShake(world, {}, strength, {}, 60);
    const auto at20 = PlayPositionShake(world, {}, strength, {}, 20);
    for (int i = 0; i < 20; ++i) {
        // Three frames at 60 last as long as one at 20: entry 2 of the first and entry 0 of the
        // second both stand at 0.05 s.
        const Vec3 a = at60[i * 3 + 2], b = at20[i];
        EXPECT_NEAR(a.x, b.x, 1e-4f) << "at " << (i + 1) / 20.0f << " s";
        EXPECT_NEAR(a.y, b.y, 1e-4f) << "at " << (i + 1) / 20.0f << " s";
    }
    ShakeOptions other;
    other.seed = 7;
    const auto reseeded = PlayPositionShake(world, {}, strength, other, 20);
    int differing = 0;
    // The twentieth frame is skipped because every shake ends at rest, whatever its seed.
    for (int i = 0; i < 19; ++i) differing += std::abs(reseeded[i].x - at20[i].x) > 1e-3f ? 1 : 0;
    EXPECT_GT(differing, 10);
}

TEST_F(ShakeTest, OptionsShapeThePoints) {
    const Vec3 strength{1, 1, 1};
    const float duration = 1;
    // Points sit at multiples of 1 / (vibrato * duration); look at each of them.
    auto pointsOf = [&](ShakeOptions o) {
        std::vector<Vec3> points;
        const int count = static_cast<int>(o.vibrato * duration);
        // Needs a count of at least 1, or the division breaks; the case with vibrato 0 below
        // therefore calls ShakeOffset itself.
        for (int i = 0; i <= count; ++i)
            points.push_back(Tweens::ShakeOffset(float(i) / count, duration, strength, o));
        return points;
    };
    // Measures in the XY plane only, although the strength has a Z part too.
    auto length = [](Vec3 v) { return std::sqrt(v.x * v.x + v.y * v.y); };

    ShakeOptions straight;
    straight.randomness = 0;
    straight.fadeOut = false;
    const auto line = pointsOf(straight);
    // Without randomness every point lies on one line through the rest, on alternate sides,
    // and without fading all reach as far.
    for (size_t i = 1; i + 1 < line.size(); ++i) {
        EXPECT_NEAR(length(line[i]), 1.0f, 1e-4f) << "point " << i;
        // A zero cross product with the first point means that both lie on one line through the
        // rest.
        const float cross = line[i].x * line[1].y - line[i].y * line[1].x;
        EXPECT_NEAR(cross, 0, 1e-4f) << "point " << i;
        const float dot = line[i].x * line[i - 1].x + line[i].y * line[i - 1].y;
        // Point 0 is at rest, so its dot product with point 1 is 0 and shows no side.
        if (i > 1) {
            EXPECT_LT(dot, 0) << "point " << i << " should be across from the last";
        }
    }
    EXPECT_EQ(line.front(), Vec3{});
    EXPECT_EQ(line.back(), Vec3{});

    ShakeOptions fading;
    fading.vibrato = 20;
    const auto faded = pointsOf(fading);
    // Starts at 2 because point 1 follows the rest position and is bound to be farther out.
    for (size_t i = 2; i + 1 < faded.size(); ++i)
        EXPECT_LT(length(faded[i]), length(faded[i - 1]) + 1e-4f) << "point " << i;
    EXPECT_LT(length(faded[faded.size() - 2]), 0.1f);

    // Fewer than two points still shakes once out and back.
    ShakeOptions slow;
    slow.vibrato = 0;
    EXPECT_GT(length(Tweens::ShakeOffset(0.5f, duration, strength, slow)), 0.0f);
}

TEST_F(ShakeTest, RotationShakeTurnsAboutZAroundTheAngleAtItsStart) {
    Transform& t = NewTransform();
    t.SetLocalEulerAngles({0, 0, 10});
    // Delay and shake end together at 0.6 s, or 36 frames of 1/60 s. The loop below stops at 35,
    // while the shake still runs, and ten more frames carry it past its end.
    Tweens::ShakeRotation(t, 0.5f, 15.0f).SetDelay(0.1f);
    t.SetLocalEulerAngles({0, 0, 30});  // moved before the shake starts: it shakes about 30
    float widest = 0;
    for (int i = 0; i < 35; ++i) {
        Frames(1, 1.0 / 60);
        const float turn = Quat::Angle(t.localRotation(), Quat::Euler(0, 0, 30));
        // A shake about the old angle of 10 would be centred 20 degrees away and break this limit.
        EXPECT_LE(turn, 15.0f + 1e-2f);
        widest = std::max(widest, turn);
        const Vec3 e = t.localEulerAngles();
        // Rebuilds the rotation from Z alone; any turn about X or Y would show as a difference.
        EXPECT_NEAR(Quat::Angle(t.localRotation(), Quat::Euler(0, 0, e.z)), 0, 1e-2f)
            << "only Z turns";
    }
    EXPECT_GT(widest, 5.0f);
    Frames(10, 1.0 / 60);
    EXPECT_NEAR(Quat::Angle(t.localRotation(), Quat::Euler(0, 0, 30)), 0, 1e-3f);
}

TEST_F(ShakeTest, AShakeDiesWithItsObject) {
    Transform& t = NewTransform();
    Tweens::ShakePosition(t, 1.0f, 1.0f);
    EXPECT_EQ(Tweens::CountTarget(t), 1);
    DestroyNow(&t.gameObject());
    // Only 0.3 s of a one second shake pass, so it can't have ended by running out.
    Frames(3, 0.1);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}
