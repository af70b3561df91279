#include "engine/scratch/mask_filter.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace engine {
namespace {

// The vector form adds up the same column sums as the plain one, for rows of every length
// round a whole number of vectors and texels at the ends of the byte range.
TEST(MaskFilter, VectorAndPlainColumnSumsAgree) {
    std::mt19937 random(5);
    for (int count = 0; count <= 37; ++count) {
        SCOPED_TRACE(count);
        std::vector<Color32> texels(static_cast<size_t>(count));
        for (Color32& c : texels) {
            const auto byte = [&] {
                const uint32_t v = random() % 10;
                return static_cast<uint8_t>(v == 0 ? 0 : v == 1 ? 255 : random() % 256);
            };
            c = {byte(), byte(), byte(), byte()};
        }
        std::vector<uint32_t> plain(4 * static_cast<size_t>(count)), vector;
        for (uint32_t& s : plain) s = random() % 100000;
        vector = plain;
        AddColumnSumsPlain(texels.data(), count, plain.data());
        AddColumnSumsVector(texels.data(), count, vector.data());
        EXPECT_EQ(plain, vector);
    }
}

// Both forms of the means give what integer division gives, up to the most picture texels
// they are for, with sums at the ends of what those texels can add up to.
TEST(MaskFilter, MeansAreTheIntegerDivisionsRoundedToNearest) {
    std::mt19937 random(9);
    constexpr int kTexels = 500;
    std::vector<uint32_t> sums(4 * kTexels), counts(kTexels);
    for (int i = 0; i < kTexels; ++i) {
        const uint32_t n = i < 3 ? 257 : 1 + random() % 257;
        const uint32_t a = i == 0 ? 255 * n : i == 1 ? 0 : i == 2 ? 1 : random() % (255 * n + 1);
        for (int k = 0; k < 3; ++k) {
            const uint32_t v = random() % 4;
            sums[4 * i + k] = v == 0 ? 255 * a : v == 1 ? 0 : random() % (255 * a + 1);
        }
        sums[4 * i + 3] = a;
        counts[i] = n;
    }
    std::vector<Color32> plain(kTexels, Color32{1, 2, 3, 4}), vector = plain;
    std::vector<uint8_t> plainAlpha(kTexels), vectorAlpha(kTexels);
    MeanTexelsPlain(sums.data(), counts.data(), kTexels, plain.data(), plainAlpha.data());
    MeanTexelsVector(sums.data(), counts.data(), kTexels, vector.data(), vectorAlpha.data());
    for (int i = 0; i < kTexels; ++i) {
        SCOPED_TRACE(i);
        const uint32_t* s = &sums[4 * i];
        const uint32_t a = s[3], n = counts[i];
        const auto alpha = static_cast<uint8_t>((a + n / 2) / n);
        const Color32 expected = a == 0 ? Color32{1, 2, 3, 4}
                                        : Color32{static_cast<uint8_t>((s[0] + a / 2) / a),
                                                  static_cast<uint8_t>((s[1] + a / 2) / a),
                                                  static_cast<uint8_t>((s[2] + a / 2) / a), alpha};
        EXPECT_EQ(plainAlpha[i], alpha);
        EXPECT_EQ(vectorAlpha[i], alpha);
        EXPECT_EQ(plain[i], expected);
        EXPECT_EQ(vector[i], expected);
    }
}

}  // namespace
}  // namespace engine
