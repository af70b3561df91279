// Turns a checked recipe into samples.
#pragma once

#include <stdexcept>
#include <vector>

#include "recipe.h"

namespace soundsynth {

class RenderError : public std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Mono samples at kSampleRate, scaled so the loudest one is `recipe.peak`. A looping recipe
// gives exactly `duration` seconds that can be played end to start without a seam.
std::vector<float> Render(const Recipe& recipe);

}  // namespace soundsynth
