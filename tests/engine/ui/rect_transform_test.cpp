#include "engine/ui/rect_transform.h"

#include <gtest/gtest.h>

#include "ui_fixture.h"

namespace ui_testing {
namespace {

void ExpectRectNear(const Rect& actual, const Rect& expected, const std::string& what) {
    constexpr float kTolerance = 0.05f;
    EXPECT_NEAR(actual.x, expected.x, kTolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, kTolerance) << what;
    EXPECT_NEAR(actual.width, expected.width, kTolerance) << what;
    EXPECT_NEAR(actual.height, expected.height, kTolerance) << what;
}

Rect Scaled(const Rect& r, float s) {
    return {r.x * s, r.y * s, r.width * s, r.height * s};
}

struct Screenful {
    const char* name;
    int width, height;
    float match;
    float scale;      // pixels per canvas unit the canvas should use
    Vec2 canvasSize;  // in canvas units
};

// A phone at the reference size, and a 3:4 tablet matched on width, on height and between.
const Screenful kScreens[] = {
    {"phone", 1080, 1920, 0, 1, {1080, 1920}},
    {"tablet, width", 1536, 2048, 0, 1536.0f / 1080, {1080, 1440}},
    {"tablet, height", 1536, 2048, 1, 2048.0f / 1920, {1440, 1920}},
    {"tablet, between",
     1536,
     2048,
     0.5f,
     std::sqrt(1536.0f / 1080 * 2048.0f / 1920),
     {1536 / std::sqrt(1536.0f / 1080 * 2048.0f / 1920),
      2048 / std::sqrt(1536.0f / 1080 * 2048.0f / 1920)}},
};

class AnchorsOnScreens : public UiTest, public ::testing::WithParamInterface<Screenful> {};

TEST_P(AnchorsOnScreens, GiveThePixelRectsTheLayoutAsksFor) {
    const Screenful& screen = GetParam();
    Screen::SetSize(screen.width, screen.height);
    Canvas* canvas = MakeCanvas();
    canvas->matchWidthOrHeight = screen.match;
    ASSERT_NEAR(canvas->scaleFactor(), screen.scale, 1e-4f);
    const float w = screen.canvasSize.x, h = screen.canvasSize.y, s = screen.scale;

    // A top bar across the whole width, 200 high.
    auto* bar = MakeElement("Bar", canvas, {0, 1}, {1, 1}, {0, 0}, {0, 200}, {0.5f, 1});
    // A 400 x 100 button 300 below the centre.
    auto* button = MakeElement("Button", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -300}, {400, 100});
    // A 100 x 100 badge 20 in from the bottom-right corner.
    auto* badge = MakeElement("Badge", canvas, {1, 0}, {1, 0}, {-20, 20}, {100, 100}, {1, 0});
    // A panel stretched over the screen, 50 in from the sides and 100 from top and bottom,
    // with a 100 x 50 label 10 in from its top-left corner.
    auto* panel = MakeElement("Panel", canvas, {0, 0}, {1, 1}, {0, 0}, {-100, -200});
    auto* label = MakeElement("Label", panel, {0, 1}, {0, 1}, {10, -10}, {100, 50}, {0, 1});
    canvas->UpdateLayout();

    ExpectRectNear(bar->screenRect(), Scaled({0, h - 200, w, 200}, s), "bar");
    ExpectRectNear(button->screenRect(), Scaled({w / 2 - 200, h / 2 - 350, 400, 100}, s), "button");
    ExpectRectNear(badge->screenRect(), Scaled({w - 120, 20, 100, 100}, s), "badge");
    ExpectRectNear(panel->screenRect(), Scaled({50, 100, w - 100, h - 200}, s), "panel");
    ExpectRectNear(label->screenRect(), Scaled({60, h - 100 - 10 - 50, 100, 50}, s), "label");
    // Sizes in canvas units do not depend on the screen, except what the anchors stretch.
    EXPECT_NEAR(button->rect().width, 400, 1e-3f);
    EXPECT_NEAR(panel->rect().width, w - 100, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Screens, AnchorsOnScreens, ::testing::ValuesIn(kScreens),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

using RectTransformTest = UiTest;

TEST_F(RectTransformTest, ScaleAndRotationTurnAboutThePivot) {
    Canvas* canvas = MakeCanvas();
    // 200 x 100 with its pivot at its bottom-left corner, placed at (100, 100).
    auto* card = MakeElement("Card", canvas, {0, 0}, {0, 0}, {100, 100}, {200, 100}, {0, 0});
    card->transform().SetLocalScale({2, 2, 1});
    ExpectRectNear(card->screenRect(), {100, 100, 400, 200}, "scaled");

    card->transform().SetLocalScale({1, 1, 1});
    card->transform().SetLocalEulerAngles({0, 0, 90});
    // A quarter turn anticlockwise about (100, 100): the card now stands up to its left.
    ExpectRectNear(card->screenRect(), {0, 100, 100, 200}, "turned");
    EXPECT_TRUE(card->ContainsScreenPoint({50, 250}));
    EXPECT_FALSE(card->ContainsScreenPoint({150, 150}));  // where it lay before turning
    const auto corners = card->GetScreenCorners();
    EXPECT_NEAR(corners[0].x, 100, 1e-3f);
    EXPECT_NEAR(corners[0].y, 100, 1e-3f);
    EXPECT_NEAR(corners[2].x, 0, 1e-3f);  // the far corner
    EXPECT_NEAR(corners[2].y, 300, 1e-3f);
}

TEST_F(RectTransformTest, ChildrenFollowAParentsScale) {
    Canvas* canvas = MakeCanvas();
    auto* panel = MakeElement("Panel", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {400, 400});
    auto* child = MakeElement("Child", panel, {1, 1}, {1, 1}, {}, {100, 100}, {1, 1});
    panel->transform().SetLocalScale({0.5f, 0.5f, 1});
    // The panel shrinks about the screen centre; its top-right child comes with it.
    ExpectRectNear(child->screenRect(), {540 + 50, 960 + 50, 50, 50}, "child");
    panel->transform().SetLocalScale({0, 0, 1});
    EXPECT_FALSE(child->ContainsScreenPoint({540, 960}));  // squashed flat: nothing to hit
}

TEST_F(RectTransformTest, TheTransformFollowsTheAnchorsAndMovesThemWhenMoved) {
    Canvas* canvas = MakeCanvas();
    auto* holder =
        MakeElement("Holder", canvas, {0.5f, 1}, {0.5f, 1}, {0, -26}, {600, 100}, {0.5f, 1});
    canvas->UpdateLayout();
    // Canvas space has its origin at the screen centre: the top edge is 960 up.
    EXPECT_EQ(holder->transform().localPosition().xy(), (Vec2{0, 960 - 26}));

    holder->anchoredPosition.y = 126;  // slid out above the top
    canvas->UpdateLayout();
    EXPECT_EQ(holder->transform().localPosition().xy(), (Vec2{0, 960 + 126}));

    // A move made through the Transform is a move of the anchored position.
    holder->transform().Translate({30, -10, 0});
    canvas->UpdateLayout();
    EXPECT_EQ(holder->anchoredPosition, (Vec2{30, 116}));
    EXPECT_NEAR(holder->screenRect().x, 540 - 300 + 30, 1e-3f);
}

TEST_F(RectTransformTest, SetSizeAndAnchorsKeepWhatIsAskedFor) {
    Canvas* canvas = MakeCanvas();
    auto* bar = MakeElement("Bar", canvas, {0, 0.5f}, {1, 0.5f}, {}, {-80, 60});
    EXPECT_EQ(bar->size(), (Vec2{1000, 60}));
    bar->SetSize({500, 60});
    EXPECT_EQ(bar->sizeDelta, (Vec2{-580, 60}));
    bar->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    EXPECT_EQ(bar->size(), (Vec2{500, 60}));
    EXPECT_EQ(bar->sizeDelta, (Vec2{500, 60}));
}

}  // namespace
}  // namespace ui_testing
