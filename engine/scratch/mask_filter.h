#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "engine/render/sprite.h"
#include "engine/render/texture.h"

namespace engine {

// The picture a scratch mask starts from: its sprite box-filtered down to the mask's size,
// each mask texel the alpha-weighted mean colour (so see-through texels do not darken the
// edges) and the mean alpha of the picture texels behind it.
//
// The filter works over the whole picture (`frame`, of which the region's texels cover only the
// content box; every other picture texel is see-through) shrunk to maskWidth x maskHeight, and
// writes only the `window` of it, row by row from its bottom left. Texels with no alpha behind
// them keep the colour `out` had; out's alpha is the mean alpha too.
struct MaskFilter {
    const Texture* source = nullptr;
    PixelRect region;  // the sprite's texels in source
    PictureFrame frame;
    int maskWidth = 0, maskHeight = 0;
    PixelRect window;  // in mask texels

    bool operator==(const MaskFilter&) const = default;
};

// The filter of a mask 1/divisor of the sprite's picture on each side (at least one texel),
// keeping the window round the sprite's texels (see ScratchMask::Build). None when the sprite
// has no texels inside its texture.
std::optional<MaskFilter> MaskFilterFor(const Sprite& sprite, int divisor);

// The picture texels [begin, end) behind mask texel i of n over `length` (a row or a column).
void MaskSourceSpan(int i, int n, int length, int& begin, int& end);

// Filters rows [rowBegin, rowEnd) of the window; `out` and `baseAlpha` hold the whole window.
// Rows apart may be done on different threads at once.
void FilterMaskRows(const MaskFilter& filter, int rowBegin, int rowEnd, std::span<Color32> out,
                    std::span<uint8_t> baseAlpha);

// The whole window, shared out among the background workers when it is big enough to pay.
void FilterMask(const MaskFilter& filter, std::span<Color32> out, std::span<uint8_t> baseAlpha);

// What the filter adds up for one picture row, a column at a time: for each texel, its red,
// green and blue times its alpha, and its alpha, added to the four sums of its column. The
// plain form and the one through the processor's vectors (SSE2 on x86; the plain one
// elsewhere) give the same sums.
void AddColumnSumsPlain(const Color32* texels, int count, uint32_t* sums);
void AddColumnSumsVector(const Color32* texels, int count, uint32_t* sums);

// The means of n mask texels from their four sums (as above, over all the picture texels behind
// each) and the count of those texels, rounded to nearest: colour over alpha into `out` where
// the alpha sum is not 0, alpha over the count into `alpha` (and out's alpha). For up to 257
// picture texels behind each; both forms give the integer division's result.
void MeanTexelsPlain(const uint32_t* sums, const uint32_t* counts, int n, Color32* out,
                     uint8_t* alpha);
void MeanTexelsVector(const uint32_t* sums, const uint32_t* counts, int n, Color32* out,
                      uint8_t* alpha);

}  // namespace engine
