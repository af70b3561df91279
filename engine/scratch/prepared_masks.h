#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/asset_preparation.h"
#include "engine/scratch/mask_filter.h"

namespace engine {

// A mask's starting picture worked out ahead: its colours (ready to show) and its sprite's
// alpha, window texels each.
struct FilteredMask {
    std::vector<Color32> texels;
    std::vector<uint8_t> baseAlpha;
};

// The starting pictures of a stage's scratch masks, box-filtered on a background worker while
// the stage loads: filtering the dirt layers at the build took its first frame several
// milliseconds. A template names the sprite and the quality of each surface, so the work is
// noted when it is checked (see ScratchSurface) and starts with its other preparations, once
// the sprite is decoded. The build takes what is ready and filters the rest itself; either way
// the mask is the same.
class PreparedMasks {
  public:
    // Filters the named sprite's picture for a mask 1/divisor of its size, once its decoding
    // (asked for here too) is done; ready once that is, or when there is nothing to filter.
    static AssetPreparation::Ready Prepare(const std::string& sprite, int divisor);
    // The picture worked out for exactly this filter, handed over once; none when it was not
    // prepared or is not finished.
    static std::optional<FilteredMask> Take(const MaskFilter& filter);
    // Finished pictures not taken yet.
    static int waiting();
    // Lets go of what the build did not take (keepThisRound: unless the preparations of this
    // round asked for it). Work still running is let go once it is done.
    static void ReleaseUnused(bool keepThisRound);
};

}  // namespace engine
