/*
 * Runs CoverArt over a table of wanted framings and checks the size and position it returns, then
 * passes each result to ViewRect to confirm that the visible rectangle stays within the art.
 */
#include "game/flow/CameraView.h"

#include <gtest/gtest.h>

namespace {

using engine::Rect;

TEST(CameraView, CoverArtMovesAFramingInsideTheArtAndShrinksItOnlyWhenItMust) {
    // A phone's 1080 x 1920 view over a 10.8 x 19.2 picture centred on the origin.
    const float phone = 1080.0f / 1920, tablet = 1536.0f / 2048;
    const Rect art{-5.4f, -9.6f, 10.8f, 19.2f};
    struct Case {
        const char* what;
        CameraView::Framing wanted;
        float aspect;
        CameraView::Framing expected;
    };
    // Size is half the view's height, and half its width is size times aspect. At size 8 on the
    // phone that is 4.5, so x stops at 5.4 - 4.5 = 0.9 and y at -9.6 + 8 = -1.6. On the tablet 8 *
    // 0.75 = 6 exceeds 5.4, so size drops to 5.4 / 0.75 = 7.2.
    const Case cases[] = {
        {"inside already", {{0, 0, -10}, 9.6f}, phone, {{0, 0, -10}, 9.6f}},
        {"off the right and the bottom", {{1, -2, -10}, 8}, phone, {{0.9f, -1.6f, -10}, 8}},
        {"too wide for the art on a tablet", {{0, 0, -10}, 8}, tablet, {{0, 0, -10}, 7.2f}},
        {"too tall for the art", {{0, 3, -10}, 12}, phone, {{0, 0, -10}, 9.6f}},
    };
    for (const Case& c : cases) {
        const CameraView::Framing got = CameraView::CoverArt(c.wanted, c.aspect, art);
        EXPECT_NEAR(got.size, c.expected.size, 1e-4f) << c.what;
        EXPECT_NEAR(got.position.x, c.expected.position.x, 1e-4f) << c.what;
        EXPECT_NEAR(got.position.y, c.expected.position.y, 1e-4f) << c.what;
        EXPECT_EQ(got.position.z, -10) << c.what;
        const Rect seen = CameraView::ViewRect(got, c.aspect);
        EXPECT_GE(seen.x, art.x - 1e-4f) << c.what;
        EXPECT_LE(seen.xMax(), art.xMax() + 1e-4f) << c.what;
        EXPECT_GE(seen.y, art.y - 1e-4f) << c.what;
        EXPECT_LE(seen.yMax(), art.yMax() + 1e-4f) << c.what;
    }
}

}  // namespace
