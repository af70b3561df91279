/*
 * Runs brush stamps over rows of a mask and holds the plain and the vector form to a slow model
 * that works texel by texel. Each case seeds its own generator, fills mask, base and keep values,
 * picks one span per row and works out the expected texels and count. Both forms then start from
 * the same untouched mask, and must agree with the model on every texel and on how many texels the
 * stamp finished.
 */
#include "engine/scratch/stamp_rows.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace engine {
namespace {

constexpr uint8_t kClean = 25, kVisible = 26;

// What one texel becomes under a keep value, written out the long way.
uint8_t Rubbed(uint8_t m, int keep, ScratchMode mode) {
    // Keep counts in 256ths, and the added 128 rounds to nearest: 101 at keep 128 gives 13056 /
    // 256 = 51.
    if (mode == ScratchMode::Erase) return static_cast<uint8_t>((m * keep + 128) / 256);
    // Restoring shrinks the distance to 255 instead: 100 at keep 128 has 155 to go, which rounds
    // to 78 and leaves 177.
    return static_cast<uint8_t>(255 - ((255 - m) * keep + 128) / 256);
}

// Both limits are inclusive: erasing is done at 25 or below, restoring at 230 or above.
bool Done(uint8_t m, ScratchMode mode) {
    return mode == ScratchMode::Erase ? m <= kClean : m >= 255 - kClean;
}

// Rows of random texels, alpha and keep values, some runs of them made the way a rub leaves
// them: wiped clean, untouched, brush core, brush rim, alpha at the edge of showing.
struct RowsCase {
    const char* name;
    ScratchMode mode;
    int rows, vectors;  // vectors per row; more than 255 makes the vector form flush its counts
    bool count;
};

class StampRowsForms : public ::testing::TestWithParam<RowsCase> {};

TEST_P(StampRowsForms, VectorAndPlainFormsLeaveTheSameTexelsAndCountTheSame) {
    const RowsCase c = GetParam();
    constexpr int kTexels = BrushFootprints::kVectorTexels;
    const int width = c.vectors * kTexels + 2 * kTexels;  // room for a shifted start
    // The seed comes from the shape of the case, so a failure repeats, and Erase and Restore cases
    // of one shape get the same data.
    std::mt19937 random(c.rows * 977 + c.vectors);
    auto byte = [&](int kind) -> uint8_t {
        switch (kind) {
            case 0:
                return 0;
            case 1:
                return 255;
            case 2:
                // Gives 24, 25 or 26, so both sides of the limit come up.
                return static_cast<uint8_t>(kClean + random() % 3 - 1);  // around clean
            case 3:
                return static_cast<uint8_t>(255 - kClean + random() % 3 - 1);
            default:
                return static_cast<uint8_t>(random());
        }
    };
    std::vector<uint8_t> mask(static_cast<size_t>(width) * c.rows), base(mask.size());
    std::vector<uint16_t> keep(mask.size());
    // The width is a whole number of vectors, so the inner loop never runs past the end.
    for (size_t i = 0; i < mask.size(); i += kTexels) {
        // Whole vectors of one kind (all wiped, all untouched, ...), as a rub leaves them.
        const int maskKind = static_cast<int>(random() % 6),
                  baseKind = static_cast<int>(random() % 6);
        const int keepKind = static_cast<int>(random() % 4);
        for (size_t k = i; k < i + kTexels; ++k) {
            // Kind 5 mixes kinds within one vector, as each texel draws its own.
            mask[k] = byte(maskKind == 5 ? static_cast<int>(random() % 5) : maskKind);
            base[k] =
                baseKind == 2 ? static_cast<uint8_t>(kVisible + random() % 3 - 1) : byte(baseKind);
            keep[k] = keepKind == 0 ? 0
                      : keepKind == 1
                          ? ScratchBrush::kKeepOne
                          : static_cast<uint16_t>(random() % (ScratchBrush::kKeepOne + 1));
        }
    }
    std::vector<BrushFootprints::VectorSpan> spans(static_cast<size_t>(c.rows));
    for (auto& span : spans) {
        const int vectors = static_cast<int>(random() % (c.vectors + 1));  // some rows empty
        // A span may start at any texel, not just on a vector boundary, and the + 1 lets it end
        // flush with the row.
        span = {static_cast<int>(random() % (width - vectors * kTexels + 1)), vectors};
    }

    // The long way first.
    std::vector<uint8_t> expected = mask;
    int64_t expectedFinished = 0;
    for (int r = 0; r < c.rows; ++r)
        for (int x = spans[r].begin; x < spans[r].begin + spans[r].vectors * kTexels; ++x) {
            const size_t i = static_cast<size_t>(r) * width + x;
            expected[i] = Rubbed(mask[i], keep[i], c.mode);
            // Only texels that cross the limit in this stamp count. Erasing 100 at keep 64 gives
            // 25: it counts over a base of 26 but not over 25, and a texel already at 25 never
            // counts.
            expectedFinished += c.count && base[i] >= kVisible && Done(expected[i], c.mode) &&
                                !Done(mask[i], c.mode);
        }

    const StampRule rule{c.mode, kClean, kVisible};
    for (auto* form : {&StampRowsPlain, &StampRowsVector}) {
        // The forms write in place, so each needs a fresh copy.
        std::vector<uint8_t> texels = mask;
        StampRows rows;
        rows.mask = texels.data();
        rows.base = base.data();
        rows.stride = width;
        rows.keep = keep.data();
        rows.keepStride = width;
        rows.spans = spans.data();
        rows.rows = c.rows;
        const int64_t finished = form(rows, rule, c.count);
        const char* which = form == &StampRowsPlain ? "plain" : "vector";
        EXPECT_EQ(finished, expectedFinished) << which;
        // Compares the whole mask, so a write outside the spans fails too.
        for (size_t i = 0; i < texels.size(); ++i)
            ASSERT_EQ(texels[i], expected[i])
                << which << " texel " << i % width << "," << i / width << " was " << int(mask[i]);
    }
    // Without this, a counted case could pass by matching zero with zero.
    EXPECT_TRUE(!c.count || expectedFinished > 0) << "the case finishes nothing";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StampRowsForms,
    ::testing::Values(RowsCase{"EraseCounted", ScratchMode::Erase, 40, 5, true},
                      RowsCase{"RestoreCounted", ScratchMode::Restore, 40, 5, true},
                      RowsCase{"EraseUncounted", ScratchMode::Erase, 12, 3, false},
                      RowsCase{"RestoreUncounted", ScratchMode::Restore, 12, 3, false},
                      RowsCase{"EraseLongRows", ScratchMode::Erase, 3, 300, true},
                      RowsCase{"RestoreLongRows", ScratchMode::Restore, 3, 300, true},
                      RowsCase{"ManyShortRows", ScratchMode::Erase, 400, 1, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace engine
