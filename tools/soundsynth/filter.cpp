/*
 * Filters one sample per call and carries two state values to the next, so each stream needs its
 * own Filter, fed in sample order.
 */
#include "filter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace soundsynth {

double Filter::Process(double input, double cutoff_hz, double q) {
    // The tangent below grows without bound towards half the sample rate, so the cutoff stops at
    // 19845 Hz.
    double cutoff = std::clamp(cutoff_hz, 10.0, 0.45 * kSampleRate);
    double g = std::tan(std::numbers::pi * cutoff / kSampleRate);
    double k = 1.0 / q;
    double a1 = 1.0 / (1.0 + g * (g + k));
    double a2 = g * a1;
    double a3 = g * a2;
    double v3 = input - state2_;
    double band = a1 * state1_ + a2 * v3;
    double low = state2_ + a2 * state1_ + a3 * v3;
    state1_ = 2.0 * band - state1_;
    state2_ = 2.0 * low - state2_;
    switch (kind_) {
        case FilterKind::kLowPass:
            return low;
        case FilterKind::kHighPass:
            return input - k * band - low;
        case FilterKind::kBandPass:
            return k * band;
    }
    return low;
}

}  // namespace soundsynth
