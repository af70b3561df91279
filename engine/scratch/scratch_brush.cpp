#include "engine/scratch/scratch_brush.h"

#include <cmath>

namespace engine {

ScratchBrush::ScratchBrush() {
    for (int i = 0; i < kSteps; ++i) {
        // The middle of the step, so the table is not biased towards the centre.
        const float r = std::sqrt((i + 0.5f) / kSteps);
        float strength = 1;
        if (r > kCoreFraction) {
            const float t = (r - kCoreFraction) / (1 - kCoreFraction);
            strength = 1 - t * t * (3 - 2 * t);
        }
        keep_[i] = static_cast<uint16_t>(std::lround((1 - strength) * kKeepOne));
    }
}

const ScratchBrush& ScratchBrush::Soft() {
    static const ScratchBrush brush;
    return brush;
}

}  // namespace engine
