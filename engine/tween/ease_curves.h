/*
 * Turns linear progress into eased progress with a formula chosen by the ease, keeping no state
 * between calls. EaseCurve settles the ends first and only then asks EaseInside for the formula.
 * WithEnds takes a value already computed by EaseInside and overrides it at the ends, which gives
 * the same result in the opposite order.
 */
#pragma once

// The curves themselves, inline so the tween update evaluates them without a call. Engine
// code uses EvaluateEase (ease.h); this header is for the tween manager and ease.cpp.
#include <algorithm>
#include <cmath>

#include "engine/tween/ease.h"

namespace engine::ease_detail {

constexpr float kBack = 1.70158f;  // the usual Back overshoot: about 10% past the end
// InOutBack halves its curve, so it needs a stronger pull for the same overshoot: with this factor
// the dip is about -0.2 before halving and -0.1 after it, matching InBack.
constexpr float kBackInOut = kBack * 1.525f;
constexpr float kHalfPi = 1.57079632679489661923f;
constexpr float kTwoPi = 6.28318530717958647692f;
constexpr float kElasticPeriod = 0.3f;
constexpr float kElasticPeriodInOut = 0.45f;

inline float OutBounce(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

inline float InElastic(float t, float period) {
    // The formula alone misses 0 here: with a period of 0.3 it gives about -0.0005 at t = 0.
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    // A quarter period of shift puts the sine at -1 when t reaches 1, so the negated product ends
    // on exactly the full value.
    const float s = period / 4;
    t -= 1;
    return -std::pow(2.0f, 10 * t) * std::sin((t - s) * kTwoPi / period);
}

inline float OutElastic(float t, float period) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    const float s = period / 4;
    return std::pow(2.0f, -10 * t) * std::sin((t - s) * kTwoPi / period) + 1;
}

// The curve strictly inside 0..1; EaseCurve adds the ends. Safe to evaluate anywhere, so a
// loop over many tweens of one ease can compute it for all and pick the ends after.
[[gnu::always_inline]] inline float EaseInside(Ease ease, float t) {
    switch (ease) {
        case Ease::Unset:
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1 - std::cos(t * kHalfPi);
        case Ease::OutSine:
            return std::sin(t * kHalfPi);
        case Ease::InOutSine:
            return -0.5f * (std::cos(t * 2 * kHalfPi) - 1);
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return t * (2 - t);
        case Ease::InOutQuad:
            return t < 0.5f ? 2 * t * t : -1 + (4 - 2 * t) * t;
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic: {
            float u = t - 1;
            return u * u * u + 1;
        }
        case Ease::InOutCubic: {
            // Both halves give 0.5 at the middle: 4 * 0.125 on this side, and 0.5 * -1 + 1 with u
            // = -1 on the other.
            if (t < 0.5f) return 4 * t * t * t;
            float u = 2 * t - 2;
            return 0.5f * u * u * u + 1;
        }
        case Ease::InQuart:
            return t * t * t * t;
        case Ease::OutQuart: {
            float u = t - 1;
            return 1 - u * u * u * u;
        }
        case Ease::InOutQuart: {
            if (t < 0.5f) return 8 * t * t * t * t;
            float u = t - 1;
            return 1 - 8 * u * u * u * u;
        }
        case Ease::InQuint:
            return t * t * t * t * t;
        case Ease::OutQuint: {
            float u = t - 1;
            return u * u * u * u * u + 1;
        }
        case Ease::InOutQuint: {
            if (t < 0.5f) return 16 * t * t * t * t * t;
            float u = 2 * t - 2;
            return 0.5f * u * u * u * u * u + 1;
        }
        case Ease::InExpo:
            // The power is still 2^-10, about 0.001, at t = 0, so the start is set to 0 by hand.
            return t <= 0 ? 0 : std::pow(2.0f, 10 * (t - 1));
        case Ease::OutExpo:
            return t >= 1 ? 1 : 1 - std::pow(2.0f, -10 * t);
        case Ease::InOutExpo:
            if (t <= 0) return 0;
            if (t >= 1) return 1;
            return t < 0.5f ? 0.5f * std::pow(2.0f, 20 * t - 10)
                            : 1 - 0.5f * std::pow(2.0f, -20 * t + 10);
        case Ease::InCirc:
            // The max keeps the root's argument from going negative when t lies outside -1..1,
            // which would yield NaN.
            return 1 - std::sqrt(std::max(0.0f, 1 - t * t));
        case Ease::OutCirc: {
            float u = t - 1;
            return std::sqrt(std::max(0.0f, 1 - u * u));
        }
        case Ease::InOutCirc: {
            if (t < 0.5f) return 0.5f * (1 - std::sqrt(std::max(0.0f, 1 - 4 * t * t)));
            float u = 2 * t - 2;
            return 0.5f * (std::sqrt(std::max(0.0f, 1 - u * u)) + 1);
        }
        case Ease::InElastic:
            return InElastic(t, kElasticPeriod);
        case Ease::OutElastic:
            return OutElastic(t, kElasticPeriod);
        case Ease::InOutElastic:
            return t < 0.5f ? 0.5f * InElastic(2 * t, kElasticPeriodInOut)
                            : 0.5f * OutElastic(2 * t - 1, kElasticPeriodInOut) + 0.5f;
        case Ease::InBack:
            // Negative until t passes kBack / (kBack + 1), about 0.63, which makes the dip before
            // the rise.
            return t * t * ((kBack + 1) * t - kBack);
        case Ease::OutBack: {
            float u = t - 1;
            return u * u * ((kBack + 1) * u + kBack) + 1;
        }
        case Ease::InOutBack: {
            float u = 2 * t;
            if (u < 1) return 0.5f * (u * u * ((kBackInOut + 1) * u - kBackInOut));
            u -= 2;
            return 0.5f * (u * u * ((kBackInOut + 1) * u + kBackInOut) + 2);
        }
        case Ease::InBounce:
            // OutBounce run backwards and upside down, so the small bounces come first.
            return 1 - OutBounce(1 - t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            return t < 0.5f ? 0.5f * (1 - OutBounce(1 - 2 * t))
                            : 0.5f * OutBounce(2 * t - 1) + 0.5f;
    }
    // Reached only by a value outside the enum, which then plays as linear.
    return t;
}

// The ends are exact for every curve, so a finished tween lands on its end value. Written as
// selects, so a loop over tweens of one ease runs without branches.
[[gnu::always_inline]] inline float WithEnds(float t, float inside) {
    return t <= 0 ? 0.0f : (t >= 1 ? 1.0f : inside);
}

// Progress outside 0..1 is held at the nearer end: t = 1.2 gives 1, not a point further along the
// curve.
[[gnu::always_inline]] inline float EaseCurve(Ease ease, float t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    return EaseInside(ease, t);
}

}  // namespace engine::ease_detail
