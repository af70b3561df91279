/*
 * Pins down the easing curves through EvaluateEase: exact ends, known points, overshoot, symmetry
 * and steady rise, and then the lookup between curves and names. The tests of ends and names walk
 * the whole enum range through AllCurves, while the others use lists written by hand, so a new
 * curve must be added to those to be covered there. Min and Max sample a curve to find how far it
 * leaves 0..1.
 */
#include "engine/tween/ease.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace engine;

namespace {

constexpr float kPiF = 3.14159265f;

// Casts each number between the two ends, so the enumerators must follow one another without gaps,
// and a curve placed after InOutBounce would be left out.
std::vector<Ease> AllCurves() {
    std::vector<Ease> all;
    for (int i = static_cast<int>(Ease::Linear); i <= static_cast<int>(Ease::InOutBounce); ++i)
        all.push_back(static_cast<Ease>(i));
    return all;
}

// Samples 1001 points, both ends included, so a dip between two samples may be slightly deeper
// than reported. Starting from 1 is enough because the curves begin at 0.
float Min(Ease e) {
    float m = 1;
    for (int i = 0; i <= 1000; ++i) m = std::min(m, EvaluateEase(e, i / 1000.0f));
    return m;
}

float Max(Ease e) {
    float m = 0;
    for (int i = 0; i <= 1000; ++i) m = std::max(m, EvaluateEase(e, i / 1000.0f));
    return m;
}

}  // namespace

TEST(Ease, EveryCurveStartsAtZeroAndEndsExactlyAtOne) {
    for (Ease e : AllCurves()) {
        SCOPED_TRACE(EaseName(e));
        // Compared exactly, not nearly, so that a finished curve leaves no rounding error behind.
        EXPECT_EQ(EvaluateEase(e, 0), 0.0f);
        EXPECT_EQ(EvaluateEase(e, 1), 1.0f);
        // Progress outside 0..1 (a long frame, a delay) is held at the ends.
        EXPECT_EQ(EvaluateEase(e, -0.5f), 0.0f);
        EXPECT_EQ(EvaluateEase(e, 1.5f), 1.0f);
    }
}

TEST(Ease, CharacteristicPoints) {
    struct Case {
        Ease ease;
        float t;
        float expected;
    };
    // Expected values are worked out from the formulas: InOutQuad at 0.25 is 2 * 0.0625 = 0.125,
    // and OutExpo at 0.5 is 1 - 1/32 = 0.96875.
    const Case cases[] = {
        {Ease::Linear, 0.3f, 0.3f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.5f, 0.5f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InSine, 0.5f, 1 - std::cos(kPiF / 4)},
        {Ease::OutSine, 0.5f, std::sin(kPiF / 4)},
        {Ease::InOutSine, 0.5f, 0.5f},
        {Ease::InOutSine, 0.25f, 0.5f * (1 - std::cos(kPiF / 4))},
        {Ease::OutExpo, 0.5f, 1 - std::pow(2.0f, -5.0f)},
        {Ease::InOutBack, 0.5f, 0.5f},
        {Ease::OutBounce, 1 / 2.75f, 1.0f},  // first bounce touches the end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(EaseName(c.ease)) + " at " + std::to_string(c.t));
        EXPECT_NEAR(EvaluateEase(c.ease, c.t), c.expected, 1e-5f);
    }
}

TEST(Ease, BackCurvesLeaveTheRangeOnTheRightSide) {
    // The usual Back curve goes about 10% past its end.
    EXPECT_GT(Max(Ease::OutBack), 1.08f);
    EXPECT_LT(Max(Ease::OutBack), 1.12f);
    // OutBack may leave the range only at the top, and InBack, below, only at the bottom.
    EXPECT_GE(Min(Ease::OutBack), 0.0f);
    EXPECT_LT(Min(Ease::InBack), -0.08f);
    EXPECT_GT(Min(Ease::InBack), -0.12f);
    EXPECT_LE(Max(Ease::InBack), 1.0f);
    // InOutBack leaves the range on both sides, below 0 and above 1.
    EXPECT_LT(Min(Ease::InOutBack), -0.05f);
    EXPECT_GT(Max(Ease::InOutBack), 1.05f);
    // InBack dips early, OutBack overshoots late.
    EXPECT_LT(EvaluateEase(Ease::InBack, 0.3f), 0.0f);
    EXPECT_GT(EvaluateEase(Ease::OutBack, 0.7f), 1.0f);
}

TEST(Ease, OutCurvesMirrorInCurvesAndInOutCurvesArePointSymmetric) {
    // The order within a row matters, as the checks below take In, Out and InOut by position.
    const Ease families[][3] = {
        {Ease::InSine, Ease::OutSine, Ease::InOutSine},
        {Ease::InQuad, Ease::OutQuad, Ease::InOutQuad},
        {Ease::InCubic, Ease::OutCubic, Ease::InOutCubic},
        {Ease::InQuart, Ease::OutQuart, Ease::InOutQuart},
        {Ease::InQuint, Ease::OutQuint, Ease::InOutQuint},
        {Ease::InExpo, Ease::OutExpo, Ease::InOutExpo},
        {Ease::InCirc, Ease::OutCirc, Ease::InOutCirc},
        {Ease::InBack, Ease::OutBack, Ease::InOutBack},
        {Ease::InBounce, Ease::OutBounce, Ease::InOutBounce},
        {Ease::InElastic, Ease::OutElastic, Ease::InOutElastic},
    };
    for (const auto& f : families) {
        SCOPED_TRACE(EaseName(f[0]));
        // Runs from 0.05 to 0.95; the ends have their own test.
        for (int i = 1; i < 20; ++i) {
            const float t = i / 20.0f;
            // With the quad curves at 0.25, Out gives 0.4375 and In at 0.75 gives 0.5625, which
            // add up to 1.
            EXPECT_NEAR(EvaluateEase(f[1], t), 1 - EvaluateEase(f[0], 1 - t), 1e-4f) << t;
            // InOutQuad gives 0.125 at 0.25, so it must give 0.875 at 0.75.
            EXPECT_NEAR(EvaluateEase(f[2], 1 - t), 1 - EvaluateEase(f[2], t), 1e-4f) << t;
        }
    }
}

TEST(Ease, PlainCurvesNeverGoBack) {
    // Back, Elastic and Bounce are left out because they turn back on their way.
    const Ease plain[] = {Ease::Linear,     Ease::InSine,     Ease::OutSine,   Ease::InOutSine,
                          Ease::InQuad,     Ease::OutQuad,    Ease::InOutQuad, Ease::InCubic,
                          Ease::OutCubic,   Ease::InOutCubic, Ease::InQuart,   Ease::OutQuart,
                          Ease::InOutQuart, Ease::InQuint,    Ease::OutQuint,  Ease::InOutQuint,
                          Ease::InExpo,     Ease::OutExpo,    Ease::InOutExpo, Ease::InCirc,
                          Ease::OutCirc,    Ease::InOutCirc};
    for (Ease e : plain) {
        SCOPED_TRACE(EaseName(e));
        float last = 0;
        for (int i = 1; i <= 200; ++i) {
            const float v = EvaluateEase(e, i / 200.0f);
            // The small slack forgives float rounding between neighbouring samples; the upper
            // limit of 1 has none.
            ASSERT_GE(v, last - 1e-6f) << i;
            ASSERT_LE(v, 1.0f);
            last = v;
        }
    }
}

TEST(Ease, NamesRoundTripAndUnknownNamesAreRefused) {
    for (Ease e : AllCurves()) EXPECT_EQ(EaseFromName(EaseName(e)), e) << EaseName(e);
    EXPECT_EQ(EaseFromName("Unset"), Ease::Unset);
    // Spelled out because a round trip alone would still pass if a curve were renamed.
    for (const char* name : {"Linear", "OutQuad", "InOutQuad", "InBack", "OutBack", "InOutBack",
                             "InCubic", "OutSine", "InSine", "InOutSine"})
        EXPECT_TRUE(EaseFromName(name).has_value()) << name;
    // Lookup minds upper and lower case and needs the whole name, so one extra letter is refused.
    EXPECT_FALSE(EaseFromName("outback").has_value());
    EXPECT_FALSE(EaseFromName("").has_value());
    EXPECT_FALSE(EaseFromName("OutBackk").has_value());
}
