// Seeded noise, so the same recipe always bakes the same bytes.
#pragma once

#include <cstdint>

namespace soundsynth {

// SplitMix64: tiny, fast, and the same on every platform.
class Random {
  public:
    explicit Random(std::uint64_t seed) : state_(seed) {}

    std::uint64_t NextBits() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // In [0, 1).
    double Uniform() { return static_cast<double>(NextBits() >> 11) * 0x1.0p-53; }
    // In [-1, 1).
    double Bipolar() { return 2.0 * Uniform() - 1.0; }

  private:
    std::uint64_t state_;
};

// A seed for a sub-stream (a layer, an event), so changing one layer leaves the others' noise
// as it was.
inline std::uint64_t DeriveSeed(std::uint64_t parent, std::uint64_t child) {
    Random mixer(parent ^ (child * 0xD1B54A32D192ED03ull + 0x8CB92BA72F3D8DD7ull));
    return mixer.NextBits();
}

}  // namespace soundsynth
