#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/math/vec.h"

namespace engine {

// The soft round brush a finger rubs with: full strength over the inner half of its radius,
// then a smooth fall to nothing at the rim, so strokes have soft edges that clear up as the
// player rubs over them again.
struct ScratchBrush {
    static constexpr float kCoreFraction = 0.5f;  // of the radius, cleared in one stamp
    // Stamps along a path are this fraction of the radius apart: close enough that the
    // cores overlap, so a fast drag leaves a solid trail.
    static constexpr float kSpacing = 0.25f;
    static constexpr int kKeepOne = 256;  // KeepAt() of untouched dirt

    // How much of a texel's dirt a stamp leaves, in 0..kKeepOne, at squared distance q from
    // its centre in units of the radius (q < 1 inside the brush).
    static int KeepAt(float q) {
        if (q >= 1) return kKeepOne;
        constexpr float kCoreQ = kCoreFraction * kCoreFraction;
        const float t = std::clamp((q - kCoreQ) / (1 - kCoreQ), 0.0f, 1.0f);
        return static_cast<int>(t * t * (3 - 2 * t) * kKeepOne + 0.5f);
    }
};

// The brush laid on the texel grid, for one radius and a few sub-texel centre positions, so
// that a stamp only multiplies: no distances per texel. Centres are rounded to a quarter of
// a texel (an eighth for each axis at most), which no one rubbing can see.
class BrushFootprints {
  public:
    struct Span {
        int begin = 0, end = 0;
    };
    // A row's span made a whole number of kVectorTexels-wide vectors: `vectors` of them from
    // texel `begin` of the box. The texels it adds past the span keep all their dirt.
    struct VectorSpan {
        int begin = 0, vectors = 0;
    };
    static constexpr int kVectorTexels = 16;
    // Keep values (ScratchBrush::KeepAt) for the texels of a box of (2 * halfX + 1) by
    // (2 * halfY + 1), row by row from the bottom, centred on texel (originX, originY).
    struct View {
        // The box's texel (0, 0); each row also has kVectorTexels texels of kKeepOne before
        // and after it, so a run may be widened either way by less than a vector.
        const uint16_t* keep = nullptr;
        int keepStride = 0;
        // Per row, the texels [begin, end) of the box that the brush touches (keep below
        // kKeepOne): outside them a stamp changes nothing, so it does not visit them.
        const Span* spans = nullptr;
        // The same widened to the right to whole vectors; all of them lie within
        // [vectorBegin, vectorEnd) of the box.
        const VectorSpan* vectorSpans = nullptr;
        int vectorBegin = 0, vectorEnd = 0;
        int halfX = 0, halfY = 0;
        int originX = 0, originY = 0;
    };
    // Centre and radii in texels.
    View For(Vec2 center, Vec2 radius);

    static constexpr int kSubSteps = 4;

  private:
    Vec2 radius_{-1, -1};
    int halfX_ = 0, halfY_ = 0;
    struct Footprint {
        std::vector<uint16_t> keep;
        std::vector<Span> spans;
        std::vector<VectorSpan> vectorSpans;
        int vectorBegin = 0, vectorEnd = 0;
    };
    std::vector<Footprint> byOffset_;  // kSubSteps squared, made when first used
};

}  // namespace engine
