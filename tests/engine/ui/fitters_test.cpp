/*
 * Lays out canvases on four screen shapes and checks the resulting screen rectangles. One test
 * fits a picture to the screen by aspect ratio, the other keeps a canvas inside the play area
 * above a reserved bottom strip. Both build the canvas after the screen size is set, update its
 * layout and then compare in pixels, with half a pixel of tolerance.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/aspect_ratio_fitter.h"
#include "engine/ui/image.h"
#include "ui_fixture.h"

namespace ui_testing {
namespace {

struct ScreenCase {
    int width, height;
};

class FittersOnScreens : public UiTest, public ::testing::WithParamInterface<ScreenCase> {
  protected:
    void SetUp() override { Screen::SetSize(GetParam().width, GetParam().height); }

    // A full-screen picture of a portrait phone's shape (1080 x 1920).
    RectTransform* Backdrop(Canvas* canvas, AspectRatioFitter::AspectMode mode) {
        RectTransform* rt = MakeElement("Backdrop", canvas, {0, 0}, {1, 1}, {}, {});
        auto* image = rt->gameObject().AddComponent<Image>();
        // A tenth of the phone picture's size is enough, as the checks depend on its shape: 108 /
        // 192 and 1080 / 1920 are both 0.5625.
        image->sprite = Sprite::Create(std::make_shared<Texture>(108, 192), {0.5f, 0.5f}, 10);
        rt->gameObject().AddComponent<AspectRatioFitter>()->aspectMode = mode;
        return rt;
    }
};

TEST_P(FittersOnScreens, ABackdropKeepsItsProportionsAndCoversOrFitsTheScreen) {
    const Rect screen = Screen::rect();
    for (auto mode : {AspectRatioFitter::AspectMode::EnvelopeParent,
                      AspectRatioFitter::AspectMode::FitInParent}) {
        Canvas* canvas = MakeCanvas();
        RectTransform* backdrop = Backdrop(canvas, mode);
        canvas->UpdateLayout();
        const Rect drawn = backdrop->screenRect();
        EXPECT_NEAR(drawn.width / drawn.height, 1080.0f / 1920.0f, 1e-3f);
        EXPECT_NEAR(drawn.center().x, screen.center().x, 0.5f);
        EXPECT_NEAR(drawn.center().y, screen.center().y, 0.5f);
        // Covering may run past the screen but must leave no gap. At 1536 x 2048 the picture is
        // 1536 wide and about 2731 high, so some 341 pixels hang over at the top and at the
        // bottom.
        if (mode == AspectRatioFitter::AspectMode::EnvelopeParent) {
            EXPECT_LE(drawn.x, 0.5f);
            EXPECT_LE(drawn.y, 0.5f);
            EXPECT_GE(drawn.xMax(), screen.width - 0.5f);
            EXPECT_GE(drawn.yMax(), screen.height - 0.5f);
        } else {
            EXPECT_GE(drawn.x, -0.5f);
            EXPECT_GE(drawn.y, -0.5f);
            EXPECT_LE(drawn.xMax(), screen.width + 0.5f);
            EXPECT_LE(drawn.yMax(), screen.height + 0.5f);
            // Staying inside is not enough, since a tiny picture would do that too: one side must
            // also fill the screen. At 1536 x 2048 that is the height, with a width of 1152.
            EXPECT_TRUE(std::fabs(drawn.width - screen.width) < 0.5f ||
                        std::fabs(drawn.height - screen.height) < 0.5f);
        }
        // Removes this canvas and runs a frame before the next mode builds its own.
        world.Destroy(&canvas->gameObject());
        Frame();
    }
}

TEST_P(FittersOnScreens, ACanvasThatFitsThePlayAreaKeepsItsBottomRowAboveTheBanner) {
    // Whole-number arithmetic: a 1080-pixel width reserves 162 pixels, and 1536 reserves 230.
    Screen::SetReservedBottom(GetParam().width * 15 / 100);
    Canvas* canvas = MakeCanvas();
    canvas->fitPlayArea = true;
    RectTransform* button =
        MakeElement("Play", canvas, {0.5f, 0}, {0.5f, 0}, {0, 40}, {420, 170}, {0.5f, 0});
    RectTransform* top = MakeElement("Home", canvas, {0, 1}, {0, 1}, {30, -30}, {150, 150}, {0, 1});
    canvas->UpdateLayout();
    const Rect area = Screen::playArea();
    // Offsets are in canvas units, so the scale factor turns them into pixels. The button's pivot
    // is on its lower edge, which therefore sits 40 units above the play area's bottom.
    EXPECT_NEAR(button->screenRect().y, area.y + 40 * canvas->scaleFactor(), 0.5f);
    EXPECT_NEAR(button->screenRect().center().x, area.center().x, 0.5f);
    // Measured from the full screen height, because the reserved strip takes room from the bottom
    // only.
    EXPECT_NEAR(top->screenRect().yMax(), Screen::height() - 30 * canvas->scaleFactor(), 0.5f);
    EXPECT_NEAR(top->screenRect().x, 30 * canvas->scaleFactor(), 0.5f);
    // Taps find the button where it is drawn.
    EXPECT_TRUE(button->ContainsScreenPoint(button->screenRect().center()));
}

// The first screen has the picture's own shape, 1440 x 3200 is narrower and the other two are
// wider, so width and height each get to be the limiting side.
INSTANTIATE_TEST_SUITE_P(PhoneTabletAndWide, FittersOnScreens,
                         ::testing::Values(ScreenCase{1080, 1920}, ScreenCase{1536, 2048},
                                           ScreenCase{1440, 3200}, ScreenCase{2000, 1000}));

}  // namespace
}  // namespace ui_testing
