#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "engine/scratch/scratch_brush.h"
#include "engine/scratch/scratch_settings.h"

namespace engine {

// What a stamp does to the texels under it, kept apart from the mask so that the vector form
// and the plain form can be checked against each other.
//
// Each texel's dirt left is scaled by its keep value (out of ScratchBrush::kKeepOne,
// rounded): Erase scales the dirt, Restore what is still missing, so a texel only moves
// towards done, and one with a keep of kKeepOne does not change. A texel is done when at most
// `clean` of it is left (Erase) or still missing (Restore); it counts when the sprite's alpha
// beside it is at least `visible`.
struct StampRule {
    ScratchMode mode = ScratchMode::Erase;
    uint8_t clean = 0;
    uint8_t visible = 0;
};

// One run of `count` texels, texel by texel. Returns how many counted texels it finished
// (when kCount). Plain 16-bit arithmetic without branches, which compilers turn into vector
// code on their own.
template <bool kErase, bool kCount>
int StampTexels(uint8_t* __restrict mask, const uint8_t* __restrict base,
                const uint16_t* __restrict keep, int count, uint8_t clean, uint8_t visible) {
    const uint8_t done = kErase ? clean : static_cast<uint8_t>(255 - clean);
    int finished = 0;
    // A block's count fits a byte (a block is shorter than 256 texels), which lets the
    // compiler count a whole vector of texels per instruction.
    constexpr int kBlock = 224;
    for (int from = 0; from < count; from += kBlock) {
        const int to = std::min(count, from + kBlock);
        uint8_t block = 0;
        for (int x = from; x < to; ++x) {
            const uint8_t m = mask[x];
            const uint8_t left = kErase ? m : static_cast<uint8_t>(255 - m);
            // At most 255 * 256 + 128: fits 16 bits.
            const uint8_t scaled =
                static_cast<uint8_t>(static_cast<uint16_t>(left * keep[x] + 128) >> 8);
            const uint8_t next = kErase ? scaled : static_cast<uint8_t>(255 - scaled);
            if constexpr (kCount) {
                const bool wasDone = kErase ? m <= done : m >= done;
                const bool isDone = kErase ? next <= done : next >= done;
                block = static_cast<uint8_t>(block + ((base[x] >= visible) & isDone & !wasDone));
            }
            mask[x] = next;
        }
        finished += block;
    }
    return finished;
}

// The rows of one stamp laid down in whole vectors of BrushFootprints::kVectorTexels texels.
// Row r covers texels first + r * stride + spans[r].begin onwards, spans[r].vectors vectors
// of them, with the keep values at keep + r * keepStride + spans[r].begin beside them.
struct StampRows {
    uint8_t* mask = nullptr;
    const uint8_t* base = nullptr;  // the sprite's alpha, beside the mask
    ptrdiff_t first = 0;            // may lie outside the mask when no span starts at 0
    ptrdiff_t stride = 0;
    const uint16_t* keep = nullptr;
    ptrdiff_t keepStride = 0;
    const BrushFootprints::VectorSpan* spans = nullptr;
    int rows = 0;
};

// Lays the rows down. With `count`, returns how many counted texels they finished; without,
// 0.
int64_t StampRowsPlain(const StampRows& rows, const StampRule& rule, bool count);
// The same result through the processor's byte vectors where the build has them (SSE2 on
// x86), otherwise StampRowsPlain.
int64_t StampRowsVector(const StampRows& rows, const StampRule& rule, bool count);

}  // namespace engine
