#pragma once

#include <array>
#include <cstdint>

namespace engine {

// The soft round brush a finger rubs with: full strength over the inner half of its radius,
// then a smooth fall to nothing at the rim, so strokes have soft edges that clear up as the
// player rubs over them again. Strength is looked up by squared distance, so stamping needs
// no square root per texel.
class ScratchBrush {
  public:
    static constexpr float kCoreFraction = 0.5f;  // of the radius, cleared in one stamp
    // Stamps along a path are this fraction of the radius apart: close enough that the
    // cores overlap, so a fast drag leaves a solid trail.
    static constexpr float kSpacing = 0.25f;
    static constexpr int kSteps = 1024;
    static constexpr int kKeepOne = 256;  // Keep() of untouched dirt

    static const ScratchBrush& Soft();

    // How much of a texel's dirt a stamp leaves, in 0..kKeepOne, at squared distance q from
    // its centre in units of the radius (q < 1 inside the brush).
    int Keep(float q) const {
        const int i = static_cast<int>(q * kSteps);
        return i < kSteps ? keep_[i < 0 ? 0 : i] : kKeepOne;
    }

  private:
    ScratchBrush();
    std::array<uint16_t, kSteps> keep_{};
};

}  // namespace engine
