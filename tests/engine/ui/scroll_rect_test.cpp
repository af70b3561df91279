#include "engine/ui/scroll_rect.h"

#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "engine/ui/button.h"
#include "engine/ui/content_size_fitter.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_mask_2d.h"
#include "engine/ui/ui_event_system.h"
#include "ui_fixture.h"

namespace ui_testing {
namespace {

// A 600 x 800 list in the middle of the screen (x 240..840, y 560..1360) with twelve
// 180 x 300 entries in three columns: 1260 high, so 460 of it is hidden at any time.
class ScrollView : public UiTest {
  protected:
    ScrollView() {
        canvas = MakeCanvas();
        view = MakeElement("List", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {600, 800});
        view->gameObject().AddComponent<Image>();
        view->gameObject().AddComponent<RectMask2D>();
        content = MakeElement("Content", view, {0, 1}, {1, 1}, {}, {0, 0}, {0.5f, 1});
        auto* grid = content->gameObject().AddComponent<GridLayoutGroup>();
        grid->cellSize = {180, 300};
        grid->spacing = {20, 20};
        grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
        grid->constraintCount = 3;
        content->gameObject().AddComponent<ContentSizeFitter>()->verticalFit =
            ContentSizeFitter::FitMode::PreferredSize;
        for (int i = 0; i < 12; ++i) {
            auto* entry = MakeElement("Entry" + std::to_string(i), content, {}, {}, {}, {});
            entry->gameObject().AddComponent<Image>();
        }
        scroll = view->gameObject().AddComponent<ScrollRect>();
        scroll->content = content;
        Frame();
    }
    // Presses at `from`, moves in even steps to `to` over `frames` frames.
    void DragTo(Vec2 from, Vec2 to, int frames) {
        input().Press(from);
        Frame();
        for (int i = 1; i <= frames; ++i) {
            input().Move(Vec2::Lerp(from, to, static_cast<float>(i) / frames));
            Frame();
        }
    }
    void Release(Vec2 at) {
        input().Release(at);
        Frame();
    }
    void Run(double seconds) {
        for (int i = 0; i < seconds * 60; ++i) Frame();
    }

    Canvas* canvas;
    RectTransform* view;
    RectTransform* content;
    ScrollRect* scroll;
};

TEST_F(ScrollView, StartsAtTheTopWithTheContentSizedToItsGrid) {
    EXPECT_NEAR(content->rect().height, 4 * 300 + 3 * 20, 1e-3f);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1, 1e-4f);
    EXPECT_NEAR(content->screenRect().yMax(), view->screenRect().yMax(), 1e-3f);
}

TEST_F(ScrollView, ADragMovesTheContentWithTheFinger) {
    // Half the hidden part, upwards: the list shows its middle.
    DragTo({540, 900}, {540, 900 + 230}, 10);
    EXPECT_TRUE(scroll->isDragging());
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.5f, 1e-3f);
    // Sideways movement does nothing to a vertical list.
    input().Move({700, 900 + 230});
    Frame();
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.5f, 1e-3f);
    EXPECT_NEAR(content->anchoredPosition.x, 0, 1e-4f);
}

TEST_F(ScrollView, AFlingGlidesOnAndSettlesWithinTheEnds) {
    DragTo({540, 800}, {540, 1000}, 4);
    const float atRelease = scroll->verticalNormalizedPosition();
    Release({540, 1000});
    EXPECT_GT(scroll->velocity().y, 100);
    Run(0.25);
    const float gliding = scroll->verticalNormalizedPosition();
    EXPECT_LT(gliding, atRelease - 0.05f) << "the list kept moving after the finger left";

    Run(8);
    EXPECT_EQ(scroll->velocity(), Vec2{});
    const float settled = scroll->verticalNormalizedPosition();
    EXPECT_GE(settled, -1e-3f);
    EXPECT_LE(settled, 1 + 1e-3f);
    Run(1);
    EXPECT_EQ(scroll->verticalNormalizedPosition(), settled);
}

TEST_F(ScrollView, PulledPastAnEndItGivesWayLessAndSpringsBack) {
    // Pull the top of the list 300 down; rubber-banding shows less than that.
    DragTo({540, 1200}, {540, 900}, 10);
    const float overshoot = content->screenRect().yMax() - view->screenRect().yMax();
    EXPECT_LT(overshoot, -10);
    EXPECT_GT(overshoot, -300 * 0.6f);
    EXPECT_GT(scroll->verticalNormalizedPosition(), 1);

    // The spring runs on unscaled time, so it works in a paused game too.
    Time::SetTimeScale(0);
    Release({540, 900});
    Run(1.5);
    Time::SetTimeScale(1);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1, 1e-3f);
    EXPECT_EQ(scroll->velocity(), Vec2{});

    // Clamped lists stop hard at the end.
    scroll->movementType = ScrollRect::MovementType::Clamped;
    DragTo({540, 1200}, {540, 900}, 10);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1, 1e-4f);
    Release({540, 900});
}

TEST_F(ScrollView, TheNormalizedPositionCanBeSetAndReadBack) {
    scroll->SetVerticalNormalizedPosition(0);
    EXPECT_NEAR(content->screenRect().y, view->screenRect().y, 1e-3f);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0, 1e-4f);
    scroll->SetVerticalNormalizedPosition(0.25f);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.25f, 1e-4f);
    // Where the content's top is, 0.75 of the hidden 460 above the view.
    EXPECT_NEAR(content->screenRect().yMax() - view->screenRect().yMax(), 0.75f * 460, 1e-2f);
    Run(0.5);  // at rest inside the ends: it stays
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.25f, 1e-4f);
}

TEST_F(ScrollView, ADragThatStartsOnAnEntryButtonScrollsInsteadOfClicking) {
    Transform* first = content->transform().GetChild(0);
    int clicks = 0;
    first->gameObject().AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
    canvas->UpdateLayout();
    const Vec2 onEntry = first->gameObject().GetComponent<RectTransform>()->screenRect().center();

    input().Press(onEntry);
    Frame();
    input().Release(onEntry);
    Frame();
    EXPECT_EQ(clicks, 1);

    // A finger that rolls a little (16 pixels of 1080) still taps.
    DragTo(onEntry, onEntry + Vec2{0, 16}, 2);
    Release(onEntry + Vec2{0, 16});
    EXPECT_EQ(clicks, 2);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1, 1e-4f);

    DragTo(onEntry, onEntry + Vec2{0, 60}, 6);
    Release(onEntry + Vec2{0, 60});
    EXPECT_EQ(clicks, 2);
    EXPECT_LT(scroll->verticalNormalizedPosition(), 1 - 50.0f / 460);
}

TEST_F(ScrollView, EntriesScrolledOutOfTheViewCannotBeTapped) {
    auto& ui = world.Service<UiEventSystem>();
    // The fourth row starts 960 below the content's top, under the view's bottom edge.
    const Vec2 lastRow = content->transform()
                             .GetChild(9)
                             ->gameObject()
                             .GetComponent<RectTransform>()
                             ->screenRect()
                             .center();
    ASSERT_LT(lastRow.y, 560);
    const auto hit = ui.Raycast(lastRow);
    EXPECT_EQ(hit.graphic, nullptr);
}

}  // namespace
}  // namespace ui_testing
