/*
 * Lays the round brush on the texel grid and caches the result, so a repeated stamp needs only a
 * lookup. A call splits the centre into a whole texel and one of kSubSteps positions per axis, and
 * that pair of positions picks a footprint. Its keep values are computed when the pair is first
 * met and reused until the radius changes.
 */
#include "engine/scratch/scratch_brush.h"

#include <algorithm>
#include <cmath>

namespace engine {

// The view points into the cache: a call with another radius invalidates it, one with the same
// radius does not. Radii must be above zero, since they are divided by; ScratchMask::Stamp raises
// them to kMinRadius first.
BrushFootprints::View BrushFootprints::For(Vec2 center, Vec2 radius) {
    if (!(radius == radius_)) {
        radius_ = radius;
        // Texel centres strictly inside the brush lie within floor(r + 0.5) texels of the
        // texel the centre is on.
        halfX_ = static_cast<int>(std::floor(radius.x + 0.5f));
        halfY_ = static_cast<int>(std::floor(radius.y + 0.5f));
        byOffset_.assign(kSubSteps * kSubSteps, {});
    }
    View view;
    view.halfX = halfX_;
    view.halfY = halfY_;
    auto split = [](float c, int& texel, int& step) {
        texel = static_cast<int>(std::floor(c));
        // The fraction rounded to the nearest step, halves up (the fraction is never negative).
        const float f = (c - texel) * kSubSteps;
        step = static_cast<int>(f);
        step += f - step >= 0.5f;
        // A fraction near 1 carries over: 7.9 gives 3.6, rounds to step 4 and becomes texel 8,
        // step 0. Without this the index into byOffset_ would leave its row.
        if (step == kSubSteps) {
            ++texel;
            step = 0;
        }
    };
    int stepX, stepY;
    split(center.x, view.originX, stepX);
    split(center.y, view.originY, stepY);

    Footprint& footprint = byOffset_[static_cast<size_t>(stepY) * kSubSteps + stepX];
    const int w = 2 * halfX_ + 1, h = 2 * halfY_ + 1;
    // Rows padded with untouched texels on both sides (see View::keep).
    const int stride = (w + 2 * kVectorTexels + kVectorTexels - 1) / kVectorTexels * kVectorTexels;
    if (footprint.keep.empty()) {
        std::vector<uint16_t>& keep = footprint.keep;
        keep.assign(static_cast<size_t>(stride) * h, ScratchBrush::kKeepOne);
        footprint.spans.assign(static_cast<size_t>(h), {});
        footprint.vectorSpans.assign(static_cast<size_t>(h), {});
        // Inverted bounds, so the first touched row sets both through min and max.
        footprint.vectorBegin = w;
        footprint.vectorEnd = 0;
        const float fx = static_cast<float>(stepX) / kSubSteps;
        const float fy = static_cast<float>(stepY) / kSubSteps;
        const float invRx2 = 1 / (radius.x * radius.x), invRy2 = 1 / (radius.y * radius.y);
        for (int j = 0; j < h; ++j) {
            const float dy = j - halfY_ + 0.5f - fy;
            Span& span = footprint.spans[static_cast<size_t>(j)];
            span = {w, 0};
            uint16_t* row = keep.data() + static_cast<size_t>(j) * stride + kVectorTexels;
            for (int i = 0; i < w; ++i) {
                const float dx = i - halfX_ + 0.5f - fx;
                const auto k = static_cast<uint16_t>(
                    ScratchBrush::KeepAt(dx * dx * invRx2 + dy * dy * invRy2));
                row[i] = k;
                if (k < ScratchBrush::kKeepOne) {
                    span.begin = std::min(span.begin, i);
                    span.end = i + 1;
                }
            }
            if (span.end == 0) {
                span = {0, 0};  // a row the brush misses
                continue;
            }
            // Rounded up: a span of 17 texels takes 2 vectors. The excess is at most 15 texels, so
            // it stays within the row's right padding.
            const int vectors = (span.end - span.begin + kVectorTexels - 1) / kVectorTexels;
            footprint.vectorSpans[static_cast<size_t>(j)] = {span.begin, vectors};
            footprint.vectorBegin = std::min(footprint.vectorBegin, span.begin);
            footprint.vectorEnd =
                std::max(footprint.vectorEnd, span.begin + vectors * kVectorTexels);
        }
        if (footprint.vectorEnd == 0) footprint.vectorBegin = 0;
    }
    // Skips the left padding, so negative offsets down to -kVectorTexels stay readable.
    view.keep = footprint.keep.data() + kVectorTexels;
    view.keepStride = stride;
    view.spans = footprint.spans.data();
    view.vectorSpans = footprint.vectorSpans.data();
    view.vectorBegin = footprint.vectorBegin;
    view.vectorEnd = footprint.vectorEnd;
    return view;
}

}  // namespace engine
