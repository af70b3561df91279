// A state-variable filter (trapezoidal, after Zavalishin): stable while its cutoff moves every
// sample, so sweeps cost nothing extra.
#pragma once

#include "recipe.h"

namespace soundsynth {

class Filter {
  public:
    explicit Filter(FilterKind kind) : kind_(kind) {}

    // `q` above 0.7 gives a resonant peak at the cutoff; band-pass keeps unit gain at the
    // centre whatever its width.
    double Process(double input, double cutoff_hz, double q);

  private:
    FilterKind kind_;
    double state1_ = 0.0;
    double state2_ = 0.0;
};

}  // namespace soundsynth
