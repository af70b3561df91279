/*
 * Checks how a 1080x1920 game is scaled into a window, and how window points map back to game
 * pixels. Window y grows downwards and game y upwards, so the conversion flips it.
 */
#include "app/letterbox.h"

#include <gtest/gtest.h>

namespace app {
namespace {

TEST(Letterbox, FitsTheGameAndCentresItWithBarsOnTheSpareSides) {
    struct Case {
        int windowW, windowH;
        SDL_Rect expected;
    };
    // For 1000x960 the height limits the scale to 960/1920 = 0.5, the game is 540 wide and each
    // side bar is (1000-540)/2 = 230.
    const Case cases[] = {
        {540, 960, {0, 0, 540, 960}},     // the default window: exactly half size
        {1000, 960, {230, 0, 540, 960}},  // wider: bars left and right
        {540, 1200, {0, 120, 540, 960}},  // taller: bars above and below
        {1080, 1920, {0, 0, 1080, 1920}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.windowW) + "x" + std::to_string(c.windowH));
        const SDL_Rect r = Letterbox::Fit(c.windowW, c.windowH, 1080, 1920).rect;
        EXPECT_EQ(r.x, c.expected.x);
        EXPECT_EQ(r.y, c.expected.y);
        EXPECT_EQ(r.w, c.expected.w);
        EXPECT_EQ(r.h, c.expected.h);
    }
}

TEST(Letterbox, WindowPointsBecomeGamePixelsFromTheBottomLeft) {
    const Letterbox box = Letterbox::Fit(1000, 960, 1080, 1920);  // game at x 230..770
    const engine::Vec2 topLeft = box.ToGame(230, 0);
    EXPECT_FLOAT_EQ(topLeft.x, 0);
    EXPECT_FLOAT_EQ(topLeft.y, 1920);
    const engine::Vec2 middle = box.ToGame(500, 480);
    EXPECT_FLOAT_EQ(middle.x, 540);
    EXPECT_FLOAT_EQ(middle.y, 960);
    // (769-230)*2 = 1078 and 1920-959*2 = 2.
    const engine::Vec2 nearBottomRight = box.ToGame(769, 959);
    EXPECT_FLOAT_EQ(nearBottomRight.x, 1078);
    EXPECT_FLOAT_EQ(nearBottomRight.y, 2);

    EXPECT_FALSE(box.Contains(100, 480));  // on the left bar
    EXPECT_TRUE(box.Contains(231, 480));
    // Unclamped, this point is x (100-230)*2 = -260 and y 1920-2000*2 = -2080, so both go to 0.
    const engine::Vec2 clamped = box.ClampToGame(box.ToGame(100, 2000));
    EXPECT_FLOAT_EQ(clamped.x, 0);
    EXPECT_FLOAT_EQ(clamped.y, 0);
}

}  // namespace
}  // namespace app
