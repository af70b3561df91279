#include "engine/ui/ui_event_system.h"

#include <gtest/gtest.h>

#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_mask_2d.h"
#include "ui_fixture.h"

namespace ui_testing {
namespace {

constexpr Vec2 kCentre{540, 960};
constexpr Vec2 kOutside{540, 300};

class UiEvents : public UiTest {
  protected:
    // A 400 x 200 button in the middle of the screen, inside a canvas group.
    UiEvents() {
        canvas = MakeCanvas();
        auto* groupRect = MakeElement("Bar", canvas, {0, 0}, {1, 1}, {}, {});
        group = groupRect->gameObject().AddComponent<CanvasGroup>();
        button = MakeButton("Play", groupRect, {0, 0});
    }
    Button* MakeButton(const std::string& name, Component* parent, Vec2 position) {
        auto* rt = MakeElement(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, position, {400, 200});
        rt->gameObject().AddComponent<Image>();
        Button* b = rt->gameObject().AddComponent<Button>();
        b->onClick.AddListener([this, name] { clicks.push_back(name); });
        return b;
    }
    void Press(Vec2 p) {
        input().Press(p);
        Frame();
    }
    void Move(Vec2 p) {
        input().Move(p);
        Frame();
    }
    void Release(Vec2 p) {
        input().Release(p);
        Frame();
    }

    Canvas* canvas;
    CanvasGroup* group;
    Button* button;
    std::vector<std::string> clicks;
};

TEST_F(UiEvents, AClickNeedsAPressAndAReleaseOnTheSameUsableButton) {
    struct Case {
        const char* name;
        std::vector<Vec2> path;  // press at the first point, move through the rest, release
        bool buttonInteractable, groupInteractable;
        bool clicks;
    };
    const Case cases[] = {
        {"tap", {kCentre, kCentre}, true, true, true},
        {"slide within the button", {kCentre, kCentre + Vec2{150, 50}}, true, true, true},
        {"slide off and let go", {kCentre, kOutside}, true, true, false},
        {"slide off and back", {kCentre, kOutside, kCentre}, true, true, true},
        {"press beside, let go on it", {kOutside, kCentre}, true, true, false},
        {"button switched off", {kCentre, kCentre}, false, true, false},
        {"group switched off", {kCentre, kCentre}, true, false, false},
    };
    for (const Case& c : cases) {
        clicks.clear();
        button->SetInteractable(c.buttonInteractable);
        group->interactable = c.groupInteractable;
        Press(c.path.front());
        for (size_t i = 1; i + 1 < c.path.size(); ++i) Move(c.path[i]);
        EXPECT_TRUE(clicks.empty()) << c.name << ": clicked before the release";
        Release(c.path.back());
        EXPECT_EQ(clicks.size(), c.clicks ? 1u : 0u) << c.name;
    }
}

TEST_F(UiEvents, AQuickTapWithinOneFrameClicksOnce) {
    input().Press(kCentre);
    input().Release(kCentre);
    Frame();
    Frame();
    EXPECT_EQ(clicks, (std::vector<std::string>{"Play"}));
}

// An overlay over the whole game (a full-screen ad, the store's dialog) takes presses first:
// the highest layer that wants a press keeps it from the UI and from the game's pointer, its
// release then does nothing, and a finger that was down before the overlay opened still lifts.
TEST_F(UiEvents, AnOverlayThatKeepsAPressHidesItFromTheUiAndTheGame) {
    std::vector<std::string> asked;
    bool adOpen = true;
    const int ad = input().AddPressInterceptor(10, [&](Vec2) {
        asked.push_back("ad");
        return adOpen;
    });
    const int dialog = input().AddPressInterceptor(20, [&](Vec2) {
        asked.push_back("dialog");
        return false;
    });
    Press(kCentre);
    EXPECT_FALSE(input().down());
    EXPECT_FALSE(input().pressed());
    Release(kCentre);
    EXPECT_FALSE(input().up());
    EXPECT_TRUE(clicks.empty());
    EXPECT_EQ(asked, (std::vector<std::string>{"dialog", "ad"}));

    adOpen = false;  // the ad closed: presses reach the game again
    Press(kCentre);
    EXPECT_TRUE(input().down());
    adOpen = true;  // an ad opens under the finger; lifting it still ends the press
    Release(kCentre);
    EXPECT_TRUE(input().up());
    EXPECT_EQ(clicks, (std::vector<std::string>{"Play"}));

    input().RemovePressInterceptor(ad);
    input().RemovePressInterceptor(dialog);
    asked.clear();
    Press(kCentre);
    Release(kCentre);
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(clicks.size(), 2u);
}

TEST_F(UiEvents, AGroupThatDoesNotBlockRaycastsLetsThePointerThrough) {
    // Over the button, with the group blocking: the game must leave this touch alone.
    Press(kCentre);
    EXPECT_TRUE(Input::IsPointerOverUI());
    Release(kCentre);
    EXPECT_FALSE(world.Service<InputSystem>().IsOverUi(kOutside));

    group->blocksRaycasts = false;
    Press(kCentre);
    EXPECT_FALSE(Input::IsPointerOverUI());
    Release(kCentre);
    EXPECT_TRUE(clicks.size() == 1) << "only the first tap reached the button";

    // A group that is merely not interactable still catches the pointer.
    group->blocksRaycasts = true;
    group->interactable = false;
    EXPECT_TRUE(world.Service<InputSystem>().IsOverUi(kCentre));
    // The over-UI test holds through nested groups: a blocking inner group cannot undo an
    // outer one that lets pointers through.
    group->interactable = true;
    group->blocksRaycasts = false;
    button->gameObject().AddComponent<CanvasGroup>()->blocksRaycasts = true;
    EXPECT_FALSE(world.Service<InputSystem>().IsOverUi(kCentre));
}

TEST_F(UiEvents, TheTopmostCanvasAndTheLaterSiblingTakeThePointer) {
    Canvas* below = MakeCanvas("Below");
    below->sortingOrder = -1;
    MakeButton("Below", below, {0, 0});
    canvas->sortingOrder = 1;
    Press(kCentre);
    Release(kCentre);
    // Let the upper bar through: the same tap reaches the lower canvas's button.
    group->blocksRaycasts = false;
    Press(kCentre);
    Release(kCentre);
    EXPECT_EQ(clicks, (std::vector<std::string>{"Play", "Below"}));

    // Within one canvas the sibling drawn later is on top.
    group->blocksRaycasts = true;
    MakeButton("Later", group, {0, 0});
    clicks.clear();
    Press(kCentre);
    Release(kCentre);
    EXPECT_EQ(clicks, (std::vector<std::string>{"Later"}));
    const auto hits = world.Service<UiEventSystem>().RaycastAll(kCentre);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].graphic->gameObject().name(), "Later");
    EXPECT_EQ(hits[1].graphic->gameObject().name(), "Play");
    EXPECT_EQ(hits[2].graphic->gameObject().name(), "Below");
}

// Extra Canvas components on the canvas's object add nothing: the tap is hit-tested once, by
// the first, so a button is found once and not once per component.
TEST_F(UiEvents, MoreCanvasesOnOneObjectAreOneCanvas) {
    for (int i = 0; i < 50; ++i) canvas->gameObject().AddComponent<Canvas>();
    const auto canvases = canvas->gameObject().GetComponents<Canvas>();
    ASSERT_EQ(canvases.size(), 51u);
    EXPECT_TRUE(canvases[0]->isRootCanvas());
    EXPECT_FALSE(canvases[1]->isRootCanvas());
    EXPECT_EQ(world.Service<UiEventSystem>().RaycastAll(kCentre).size(), 1u);
    Press(kCentre);
    Release(kCentre);
    EXPECT_EQ(clicks, (std::vector<std::string>{"Play"}));
}

TEST_F(UiEvents, AButtonDarkensWhileHeldOverItAndDimsWhenUnusable) {
    Graphic* look = button->targetGraphic.Get();
    ASSERT_NE(look, nullptr);
    Press(kCentre);
    EXPECT_EQ(look->stateTint(), button->pressedColor);
    Move(kOutside);
    EXPECT_EQ(look->stateTint(), button->normalColor);
    Move(kCentre);
    EXPECT_EQ(look->stateTint(), button->pressedColor);
    Release(kCentre);
    EXPECT_EQ(look->stateTint(), button->normalColor);
    group->interactable = false;
    Frame();
    EXPECT_EQ(look->stateTint(), button->disabledColor);
    // The tint multiplies the image's own colour when drawn.
    look->color = {1, 1, 1, 0.5f};
    EXPECT_EQ(look->drawnColor().a, 0.25f);
}

TEST_F(UiEvents, ReplacingTheHandlersKeepsTheCallsSetInTheAsset) {
    GameObject* sparkles = world.CreateObject("Sparkles");
    MethodArg hide;
    hide.b = false;
    ASSERT_TRUE(button->onClick.AddCall(*sparkles, "SetActive", hide));
    button->onClick.RemoveAllListeners();
    int continued = 0;
    button->onClick.AddListener([&] { ++continued; });
    Press(kCentre);
    Release(kCentre);
    EXPECT_TRUE(clicks.empty());
    EXPECT_EQ(continued, 1);
    EXPECT_FALSE(sparkles->activeSelf());
}

TEST_F(UiEvents, PointersOutsideAMaskMissWhatItHides) {
    auto* viewport = MakeElement("Viewport", canvas, {0, 0}, {0.5f, 1}, {}, {});
    viewport->gameObject().AddComponent<RectMask2D>();
    // Spans x 270..670, across the mask's right edge at 540.
    MakeButton("Half", viewport, {200, 0});
    auto& ui = world.Service<UiEventSystem>();
    auto topName = [&](Vec2 p) {
        const auto hit = ui.Raycast(p);
        return hit.graphic ? hit.graphic->gameObject().name() : std::string();
    };
    EXPECT_EQ(topName({450, 960}), "Half");
    EXPECT_EQ(topName({520, 960}), "Half");
    EXPECT_EQ(topName({600, 960}), "Play");  // the hidden half: the button behind shows
}

TEST_F(UiEvents, AHandlerDestroyedDuringAPressIsForgotten) {
    Press(kCentre);
    world.Destroy(&button->gameObject());
    Frame();
    Release(kCentre);
    EXPECT_TRUE(clicks.empty());
    EXPECT_EQ(world.Service<UiEventSystem>().pressedObject(), nullptr);
}

}  // namespace
}  // namespace ui_testing
