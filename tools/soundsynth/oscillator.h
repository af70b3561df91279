// The sound sources: band-limited oscillators and seeded noise.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "random.h"
#include "recipe.h"

namespace soundsynth {

class Oscillator {
  public:
    Oscillator(Wave wave, double duty, std::uint64_t seed);

    // For layers of looping sounds: makes noise repeat exactly every `period_samples`. Tones
    // repeat by themselves when their frequency has been snapped to the period.
    void RepeatEvery(int period_samples, double freq);

    // The next sample in [-1, 1]. For noise, `freq` is how often a new random value is drawn
    // (values in between glide smoothly); 0 gives white noise.
    double Next(double freq);

  private:
    double NextTone(double freq);
    double NextNoise(double rate);
    double NextRandom();

    Wave wave_;
    double duty_;
    Random random_;
    double phase_ = 0.0;
    double from_ = 0.0;
    double to_ = 0.0;
    std::vector<double> table_;  // the repeating noise of a looping layer
    std::size_t table_pos_ = 0;
};

// PolyBLEP correction for a step at phase 0, so square and saw waves do not alias into hiss.
double PolyBlep(double phase, double phase_step);

}  // namespace soundsynth
