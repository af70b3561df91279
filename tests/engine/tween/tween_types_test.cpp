/*
 * Checks that the tween enums survive a trip through their names, and that two tween ids are equal
 * only when both kind and value match.
 */
#include "engine/tween/tween_types.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(TweenTypes, LoopTypeAndRotateModeNamesRoundTrip) {
    for (LoopType t : {LoopType::Restart, LoopType::Yoyo, LoopType::Incremental})
        EXPECT_EQ(LoopTypeFromName(LoopTypeName(t)), t);
    for (RotateMode m : {RotateMode::Fast, RotateMode::FastBeyond360, RotateMode::WorldAxisAdd,
                         RotateMode::LocalAxisAdd})
        EXPECT_EQ(RotateModeFromName(RotateModeName(m)), m);
    EXPECT_EQ(LoopTypeFromName("Yoyo"), LoopType::Yoyo);
    // Lookup is case-sensitive, and an unknown name gives an empty result instead of a default
    // value.
    EXPECT_FALSE(LoopTypeFromName("yoyo").has_value());
    EXPECT_FALSE(RotateModeFromName("Slow").has_value());
}

TEST(TweenTypes, IdsCompareByKindAndValue) {
    EXPECT_FALSE(static_cast<bool>(TweenId{}));
    // Zero counts as a real id: the bool conversion tells whether an id was given, not whether its
    // number is nonzero.
    EXPECT_TRUE(static_cast<bool>(TweenId{0}));
    EXPECT_EQ(TweenId("Oscillation"), TweenId(std::string("Oscillation")));
    EXPECT_NE(TweenId("Oscillation"), TweenId("Oscillation2"));
    EXPECT_EQ(TweenId(3), TweenId(3));
    EXPECT_NE(TweenId(3), TweenId(4));
    // A number and a name never match, even when they read alike or intern to the same value.
    EXPECT_NE(TweenId(3), TweenId("3"));
    EXPECT_NE(TweenId(0), TweenId("first name interned"));
}
