/*
 * Checks how device memory picks the quality level on both sides of each step: 3072 MB keeps the
 * level passed in, 3073 gives 1 and 5121 gives 2.
 */
#include "game/screens/Splash.h"

#include <gtest/gtest.h>

namespace {

TEST(SplashQuality, MemoryAbove3GbRaisesTheLevelAndSmallPhonesKeepTheirs) {
    struct Case {
        int memoryMB;
        int expected;
    };
    const Case cases[] = {{2048, 0}, {3072, 0}, {3073, 1}, {5120, 1}, {5121, 2}, {12000, 2}};
    for (const Case& c : cases)
        EXPECT_EQ(Splash::QualityLevelFor(c.memoryMB, 0), c.expected) << c.memoryMB << " MB";
    EXPECT_EQ(Splash::QualityLevelFor(3072, 2), 2) << "an unchanged level is kept as it was";
}

}  // namespace
