/*
 * Checks that UI described in JSON templates becomes working objects. The UiAssets tests parse
 * inline JSON, then either instantiate it and fire a button's bound calls, or expect a refusal
 * that names the faulty field. UiGallery loads a template from the resources and takes it through
 * layout, drawing and a tap, comparing rendered pixels before and after. The steps of that last
 * test depend on each other, since the later pixel check reuses a position and a colour sampled
 * before the tap.
 */
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/assets/resources.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/image.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "ui_fixture.h"

namespace ui_testing {
namespace {

// Returns false with the reason in error when the template is refused, and out is then null. Text
// that is not valid JSON makes nlohmann's parse throw instead, so callers must pass well-formed
// JSON.
bool Parse(const std::string& text, std::string& error, TemplatePtr& out) {
    out = Template::FromJson("templates/test.json", nlohmann::json::parse(text), {}, error);
    return out != nullptr;
}

using UiAssets = UiTest;

TEST_F(UiAssets, EveryElementIsBuiltFromJsonWithItsFieldsAndBindableMethods) {
    // Objects refer to each other by id, both for parents and for call targets. The four onClick
    // calls cover a fraction, a whole number, a string and a boolean argument, and the last one
    // switches off the very button that is being invoked.
    const char* text = R"({"objects": [
        {"id": 1, "name": "HUD", "components": [
            {"type": "Canvas", "fields": {"sortingOrder": 5, "matchWidthOrHeight": 0.5}}]},
        {"id": 2, "name": "Bar", "parent": 1, "components": [
            {"type": "RectTransform", "fields": {"anchorMin": [0, 1], "anchorMax": [1, 1],
                "pivot": [0.5, 1], "anchoredPosition": [0, -26], "sizeDelta": [0, 120]}},
            {"type": "CanvasGroup", "fields": {"alpha": 0.5, "blocksRaycasts": false}},
            {"type": "Image", "fields": {"type": "Filled", "fillMethod": "Radial360",
                "fillOrigin": 2, "fillAmount": 0.25, "color": "#ff000080",
                "border": {"left": 4, "right": 4}}}]},
        {"id": 3, "name": "Go", "parent": 2, "components": [
            {"type": "Text", "fields": {"text": "Go", "bold": true, "fontSize": 50,
                "alignment": "MiddleCenter", "wrap": false}},
            {"type": "Button", "fields": {"interactable": true, "onClick": [
                {"target": {"object": 2, "component": "Image"}, "method": "fillAmount", "arg": 0.75},
                {"target": {"object": 2, "component": "CanvasGroup"}, "method": "alpha", "arg": 1},
                {"target": {"object": 3, "component": "Text"}, "method": "text", "arg": "Gone"},
                {"target": {"object": 3, "component": "Button"}, "method": "interactable", "arg": false}
            ]}}]},
        {"id": 4, "name": "List", "parent": 1, "components": [
            {"type": "ScrollRect", "fields": {"content": {"object": 5}, "movementType": "Clamped"}},
            {"type": "RectMask2D"}]},
        {"id": 5, "name": "Content", "parent": 4, "components": [
            {"type": "RectTransform"},
            {"type": "GridLayoutGroup", "fields": {"cellSize": [10, 20], "constraint": "FixedColumnCount",
                "padding": {"left": 1, "top": 2}, "startCorner": "LowerLeft"}},
            {"type": "ContentSizeFitter", "fields": {"verticalFit": "PreferredSize"}}]}
    ]})";
    std::string error;
    TemplatePtr asset;
    ASSERT_TRUE(Parse(text, error, asset)) << error;
    GameObject* hud = asset->Instantiate(world);
    auto* canvas = hud->GetComponent<Canvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->screenOrder(), 5);
    Transform* bar = hud->transform().Find("Bar");
    auto* image = bar->gameObject().GetComponent<Image>();
    EXPECT_EQ(image->fillMethod, Image::FillMethod::Radial360);
    EXPECT_EQ(image->border.left, 4);
    // The last two hex digits of #ff000080 are the alpha: 0x80 is 128, so 128 / 255.
    EXPECT_NEAR(image->color.a, 128 / 255.0f, 1e-6f);
    EXPECT_EQ(bar->gameObject().GetComponent<RectTransform>()->anchoredPosition, (Vec2{0, -26}));
    // A text got its RectTransform when it woke.
    Transform* go = hud->transform().Find("Bar/Go");
    ASSERT_NE(go->gameObject().GetComponent<RectTransform>(), nullptr);
    auto* list = hud->transform().Find("List")->gameObject().GetComponent<ScrollRect>();
    // The List refers to object 5 before the JSON defines it, and names no component. The
    // reference must still end up at that object's RectTransform.
    EXPECT_EQ(list->content.Get(),
              hud->transform().Find("List/Content")->gameObject().GetComponent<RectTransform>());
    EXPECT_EQ(hud->transform()
                  .Find("List/Content")
                  ->gameObject()
                  .GetComponent<GridLayoutGroup>()
                  ->padding.top,
              2);

    // Invoke runs the bound calls directly, without a pointer or a frame. The exact comparison
    // with 0.75 holds because a float represents that value exactly.
    go->gameObject().GetComponent<Button>()->onClick.Invoke();
    EXPECT_EQ(image->fillAmount, 0.75f);
    EXPECT_EQ(bar->gameObject().GetComponent<CanvasGroup>()->alpha, 1);
    EXPECT_EQ(go->gameObject().GetComponent<Text>()->text, "Gone");
    EXPECT_FALSE(go->gameObject().GetComponent<Button>()->interactable);
}

TEST_F(UiAssets, MistakesAreRefusedWithTheirPath) {
    // Each pair is a component's JSON and a fragment the error must contain. Only the first spells
    // out the whole path from the object down.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"type": "Image", "fields": {"fillAmmount": 1}})",
         "objects[0].components[0].fields.fillAmmount: unknown field 'fillAmmount' of Image"},
        {R"({"type": "Image", "fields": {"fillMethod": "Radial90"}})",
         "fields.fillMethod: unknown value 'Radial90'"},
        {R"({"type": "Text", "fields": {"alignment": "Middle"}})",
         "fields.alignment: unknown value"},
        {R"({"type": "Button", "fields": {"onClick": [{"target": {"object": 1, "component": "Button"},
            "method": "interactable", "arg": 3}]}})",
         "interactable takes a true/false argument"},
        {R"({"type": "ScrollRect", "fields": {"content": {"object": 1, "component": "Image"}}})",
         "fields.content"},
        {R"({"type": "GridLayoutGroup", "fields": {"padding": {"middle": 3}}})",
         "fields.padding.middle: unknown field 'middle' of RectOffset"},
    };
    for (const auto& [component, expected] : cases) {
        // The tested component goes first, which makes its path objects[0].components[0]. The
        // Image added after it gives the ScrollRect case a component that does exist, so that
        // reference is refused for its type and not for a missing target.
        const std::string text = std::string(R"({"objects": [{"id": 1, "components": [)") +
                                 component + R"(, {"type": "Image"}]}]})";
        std::string error;
        TemplatePtr asset;
        EXPECT_FALSE(Parse(text, error, asset)) << component;
        EXPECT_NE(error.find(expected), std::string::npos) << error;
    }
}

// The gallery template shows every part of the toolkit on a phone screen.
class UiGallery : public UiTest {
  protected:
    UiGallery() {
        // The capture ends with the constructor, so its text is copied to loadLog for the test to
        // check and to print if loading failed.
        LogCapture log;
        gallery = Instantiate("templates/ui_gallery");
        loadLog = log.Joined();
    }
    template <typename T>
    T* Find(const std::string& path) {
        Transform* t = gallery->transform().Find(path);
        return t ? t->gameObject().GetComponent<T>() : nullptr;
    }
    // The path must exist and have a RectTransform, as the result of Find is used without a null
    // check.
    Vec2 CentreOf(const std::string& path) {
        return Find<RectTransform>(path)->screenRect().center();
    }

    GameObject* gallery = nullptr;
    std::string loadLog;
};

TEST_F(UiGallery, LoadsDrawsAndAnswersTaps) {
    ASSERT_NE(gallery, nullptr) << loadLog;
    EXPECT_TRUE(loadLog.empty()) << loadLog;  // every sprite and font was found
    // A frame lays out the grid and the list, whose child count and positions are read below.
    Frame();
    auto* canvas = gallery->GetComponent<Canvas>();
    ASSERT_NE(canvas, nullptr);

    // Twelve tiles in rows of four, in a list taller than its view.
    auto* grid = Find<GridLayoutGroup>("Tile List/Viewport/Content");
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->laidOutChildCount(), 12);
    const Rect first = Find<RectTransform>("Tile List/Viewport/Content/Tile 1")->screenRect();
    const Rect fifth = Find<RectTransform>("Tile List/Viewport/Content/Tile 5")->screenRect();
    // With four tiles to a row, tile 5 starts the second row: it has the same x as tile 1 and lies
    // one row step, 270, lower. Screen y grows upwards, hence first minus fifth.
    EXPECT_NEAR(fifth.x, first.x, 1e-3f);
    EXPECT_NEAR(first.y - fifth.y, 240 + 30, 1e-3f);
    auto* list = Find<ScrollRect>("Tile List");
    EXPECT_NEAR(list->verticalNormalizedPosition(), 1, 1e-4f);
    EXPECT_GT(Find<RectTransform>("Tile List/Viewport/Content")->size().y,
              Find<RectTransform>("Tile List/Viewport")->size().y);

    // The surface has the size of the screen, so screen positions can be used directly to sample
    // pixels.
    Offscreen before(Screen::width(), Screen::height());
    before.Draw(*canvas);
    EXPECT_GT(Find<Text>("Panel/Story")->lineCount(), 1);
    // The round timer is 70% full from the top, clockwise: its upper-left part is dim.
    const Rect timer = Find<RectTransform>("Panel/Timer Back")->screenRect();
    const Vec2 c = timer.center();
    // 70% of a turn is 252 degrees clockwise from the top. The sample up and to the right lies at
    // 45 degrees, inside the fill, and the one up and to the left at 315 degrees, beyond it.
    const Color32 filled = before.At(static_cast<int>(c.x + 60), static_cast<int>(c.y + 60));
    const Color32 empty = before.At(static_cast<int>(c.x - 60), static_cast<int>(c.y + 60));
    EXPECT_GT(filled.r, empty.r + 80) << "filled part should be bright orange";

    // The picture is written only when the variable is set, and saving it has no bearing on the
    // test's result.
    if (const char* file = std::getenv("TIDYVALE_UI_GALLERY_PNG")) {
        IMG_SavePNG(before.surface(), file);
    }

    // The play button fills both bars and changes the label.
    const Vec2 play = CentreOf("Panel/Play Button");
    EXPECT_TRUE(world.Service<InputSystem>().IsOverUi(play));
    // Press and release each get their own frame, and the click comes with the release, so the
    // bound calls have run before the checks below.
    input().Press(play);
    Frame();
    input().Release(play);
    Frame();
    EXPECT_EQ(Find<Image>("Panel/Timer Back/Timer Fill")->fillAmount, 1);
    EXPECT_EQ(Find<Text>("Panel/Progress Label")->text, "Gate cleaned: 100%");
    Offscreen after(Screen::width(), Screen::height());
    after.Draw(*canvas);
    // This is the spot at 315 degrees that was dim before. A full fill now covers it, so its red
    // must beat the earlier sample by the same margin of 80.
    const Color32 nowFilled = after.At(static_cast<int>(c.x - 60), static_cast<int>(c.y + 60));
    EXPECT_GT(nowFilled.r, empty.r + 80);
}

}  // namespace
}  // namespace ui_testing
