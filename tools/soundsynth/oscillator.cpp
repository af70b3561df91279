/*
 * Produces a tone or noise one sample per call to Next, with phase_ carrying the place in the
 * cycle across calls. Noise draws its values through NextRandom, which reads the generator
 * directly or, once RepeatEvery has filled table_, goes round that table. RepeatEvery restarts the
 * noise, so it belongs before the first Next.
 */
#include "oscillator.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace soundsynth {

// Bends the samples within one step of a jump. At phase 0 it gives -1 and just below phase 1
// nearly +1, so a saw that subtracts it passes through 0 at its jump.
double PolyBlep(double phase, double phase_step) {
    if (phase_step <= 0.0) return 0.0;
    if (phase < phase_step) {
        double t = phase / phase_step;
        return t + t - t * t - 1.0;
    }
    if (phase > 1.0 - phase_step) {
        double t = (phase - 1.0) / phase_step;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

Oscillator::Oscillator(Wave wave, double duty, std::uint64_t seed)
    : wave_(wave), duty_(duty), random_(seed) {
    from_ = NextRandom();
    to_ = NextRandom();
}

void Oscillator::RepeatEvery(int period_samples, double freq) {
    if (wave_ != Wave::kNoise || period_samples <= 0) return;
    // White noise repeats sample for sample; smoothed noise repeats its drawn values, one per
    // cycle of the (snapped) draw rate.
    std::size_t size = static_cast<std::size_t>(period_samples);
    if (freq > 0.0) {
        // A rate of 300 over 22050 samples gives 150 table values.
        size = static_cast<std::size_t>(
            std::max(1.0, std::round(freq * period_samples / kSampleRate)));
    }
    table_.resize(size);
    // Drawn from random_ itself, because NextRandom would read the table that is still being
    // filled.
    for (double& value : table_) value = random_.Bipolar();
    table_pos_ = 0;
    from_ = NextRandom();
    to_ = NextRandom();
    phase_ = 0.0;
}

double Oscillator::Next(double freq) {
    return wave_ == Wave::kNoise ? NextNoise(freq) : NextTone(freq);
}

double Oscillator::NextTone(double freq) {
    // Such a tone is silent and its phase stands still.
    if (freq <= 0.0 || freq >= kNyquist) return 0.0;
    double step = freq / kSampleRate;
    double t = phase_;
    phase_ += step;
    phase_ -= std::floor(phase_);
    switch (wave_) {
        case Wave::kSine:
            return std::sin(2.0 * std::numbers::pi * t);
        case Wave::kTriangle:
            return 1.0 - 4.0 * std::abs(t - 0.5);
        case Wave::kSaw:
            return 2.0 * t - 1.0 - PolyBlep(t, step);
        case Wave::kSquare: {
            double value = t < duty_ ? 1.0 : -1.0;
            // Shifts the phase so the falling edge at duty_ lands on 0: with a duty of 0.25, t =
            // 0.3 becomes 0.05.
            double falling = t + 1.0 - duty_;
            falling -= std::floor(falling);
            // Centre the wave so an uneven duty cycle adds no DC offset.
            return value + PolyBlep(t, step) - PolyBlep(falling, step) - (2.0 * duty_ - 1.0);
        }
        case Wave::kNoise:
            break;
    }
    return 0.0;
}

double Oscillator::NextRandom() {
    if (table_.empty()) return random_.Bipolar();
    double value = table_[table_pos_];
    table_pos_ = (table_pos_ + 1) % table_.size();
    return value;
}

double Oscillator::NextNoise(double rate) {
    if (rate <= 0.0) return NextRandom();
    phase_ += rate / kSampleRate;
    if (phase_ >= 1.0) {
        // At a rate of 4410 this happens every 10 samples.
        phase_ -= std::floor(phase_);
        from_ = to_;
        to_ = NextRandom();
    }
    double blend = 0.5 - 0.5 * std::cos(std::numbers::pi * phase_);
    return from_ + (to_ - from_) * blend;
}

}  // namespace soundsynth
