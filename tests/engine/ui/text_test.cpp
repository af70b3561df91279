/*
 * Checks text from line breaking up to finished quads. WrapText is tested alone with a fixed-width
 * measure, while the Text tests rasterise a component into a texture and build its quad from that.
 * They call Rasterize or BuildMesh directly with a rect and a pixel scale, so no frame has to run.
 * RasterizeTextLine, which needs no component, is tested last by reading its texels.
 */
#include "engine/ui/text.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/ui/text_raster.h"
#include "engine/ui/text_wrap.h"
#include "ui_fixture.h"

namespace ui_testing {
namespace {

// Ten pixels per character (not per byte), so line widths are easy to reason about.
int Monospace(std::string_view s) {
    int characters = 0;
    // In UTF-8 each byte after a character's first has the top bits 10, so masking with 0xC0 gives
    // 0x80 and the byte is not counted. For C3 A9 only C3 counts, giving 10 pixels.
    for (unsigned char c : s) characters += (c & 0xC0) != 0x80;
    return characters * 10;
}

TEST(TextWrap, BreaksAtSpacesNewlinesAndInsideWordsTooLongForALine) {
    struct Case {
        const char* text;
        int width;
        std::vector<std::string> lines;
    };
    // At width 100, "wash the" measures 80 and adding " mud" would make 120, so the line breaks
    // there. At 40 only four letters fit, which splits "sparkling" into 4, 4 and 1. A width of 0
    // means no limit, and an empty line between two newlines is kept.
    const Case cases[] = {
        {"wash the mud off the gate", 100, {"wash the", "mud off", "the gate"}},
        {"wash the mud off the gate", 1000, {"wash the mud off the gate"}},
        {"wash\nthe gate", 1000, {"wash", "the gate"}},
        {"sparkling", 40, {"spar", "klin", "g"}},
        {"a\n\nb", 100, {"a", "", "b"}},
        // Two-byte letters are never cut in half.
        {"\xc3\xa9\xc3\xa9\xc3\xa9", 20, {"\xc3\xa9\xc3\xa9", "\xc3\xa9"}},
        {"no wrapping at all", 0, {"no wrapping at all"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WrapText(c.text, c.width, Monospace), c.lines) << c.text << " at " << c.width;
}

using TextTest = UiTest;

const char* kStory =
    "The gate is covered in mud. Aim the water gun at the dirt and hold your finger "
    "down until every bar shines again.";

TEST_F(TextTest, ANarrowerRectWrapsIntoMoreLines) {
    Canvas* canvas = MakeCanvas();
    auto* wide = MakeElement("Wide", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {900, 400});
    auto* narrow = MakeElement("Narrow", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {300, 400});
    Text* wideText = wide->gameObject().AddComponent<Text>();
    Text* narrowText = narrow->gameObject().AddComponent<Text>();
    for (Text* t : {wideText, narrowText}) {
        t->text = kStory;
        t->fontSize = 40;
    }
    // At scale 1 a canvas unit is one pixel, so the texture widths below compare directly with the
    // rect widths of 900 and 300.
    wideText->Rasterize(wide->rect(), 1);
    narrowText->Rasterize(narrow->rect(), 1);
    ASSERT_NE(wideText->texture(), nullptr) << "the font did not load";
    EXPECT_GE(wideText->lineCount(), 2);
    EXPECT_GT(narrowText->lineCount(), wideText->lineCount());
    // Every line fits, and the block is as tall as its lines.
    EXPECT_LE(narrowText->texture()->width(), 300);
    EXPECT_GT(narrowText->texture()->height(), wideText->texture()->height());

    // Without wrapping it is one line, however narrow.
    narrowText->wrap = false;
    narrowText->Rasterize(narrow->rect(), 1);
    EXPECT_EQ(narrowText->lineCount(), 1);
    EXPECT_GT(narrowText->texture()->width(), 900);
}

TEST_F(TextTest, RasterisesAgainOnlyWhenTheTextOrItsSizeOrRectChanges) {
    Canvas* canvas = MakeCanvas();
    auto* rt = MakeElement("Caption", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {400, 100});
    Text* text = rt->gameObject().AddComponent<Text>();
    text->text = "Continue";
    UiMesh mesh;
    // The rect is read afresh on each call, so a change to sizeDelta reaches the next draw.
    // Clearing first makes vertices[0] belong to the latest draw.
    auto draw = [&] {
        mesh.Clear();
        text->BuildMesh(mesh, rt->rect(), 1);
    };
    draw();
    draw();
    text->color = {1, 0, 0, 0.5f};  // a tint or fade costs nothing
    draw();
    EXPECT_EQ(text->rasterizeCount(), 1);
    EXPECT_EQ(mesh.vertices[0].color, (Color{1, 0, 0, 0.5f}));

    text->text = "Continue!";
    draw();
    EXPECT_EQ(text->rasterizeCount(), 2);
    text->fontSize = 50;
    draw();
    EXPECT_EQ(text->rasterizeCount(), 3);
    rt->sizeDelta = {300, 100};
    draw();
    EXPECT_EQ(text->rasterizeCount(), 4);
    text->bold = true;
    draw();
    EXPECT_EQ(text->rasterizeCount(), 5);
    mesh.Clear();
    // Called directly because draw fixes the scale at 1. Text, font size and rect are unchanged
    // here, so the scale alone must cause the sixth rasterisation.
    text->BuildMesh(mesh, rt->rect(), 2);  // a bigger screen
    EXPECT_EQ(text->rasterizeCount(), 6);
}

TEST_F(TextTest, TheBlockSitsInItsRectByAlignment) {
    Canvas* canvas = MakeCanvas();
    auto* rt = MakeElement("Caption", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {600, 300});
    Text* text = rt->gameObject().AddComponent<Text>();
    text->text = "Tidy";
    UiMesh mesh;
    // Vertices 0 and 2 are opposite corners, lower left and upper right. With a centred pivot the
    // 600 x 300 rect spans -300..300 by -150..150, which gives the edges expected below.
    auto quad = [&](TextAnchor anchor) {
        text->alignment = anchor;
        mesh.Clear();
        text->BuildMesh(mesh, rt->rect(), 1);
        return Rect::MinMax(mesh.vertices[0].position, mesh.vertices[2].position);
    };
    const Rect upperLeft = quad(TextAnchor::UpperLeft);
    EXPECT_EQ(upperLeft.x, -300);
    EXPECT_EQ(upperLeft.yMax(), 150);
    const Rect middle = quad(TextAnchor::MiddleCenter);
    EXPECT_NEAR(middle.center().x, 0, 1e-3f);
    EXPECT_NEAR(middle.center().y, 0, 1e-3f);
    const Rect lowerRight = quad(TextAnchor::LowerRight);
    EXPECT_EQ(lowerRight.xMax(), 300);
    EXPECT_EQ(lowerRight.y, -150);
}

TEST_F(TextTest, AMissingFontIsLoggedOnceAndDrawsNothing) {
    LogCapture log;
    Canvas* canvas = MakeCanvas();
    auto* rt = MakeElement("Caption", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {400, 100});
    Text* text = rt->gameObject().AddComponent<Text>();
    text->text = "Hello";
    text->font = "fonts/NoSuchFont";
    UiMesh mesh;
    text->BuildMesh(mesh, rt->rect(), 1);
    // A new size forces another rasterisation, so the missing font is met twice and the single
    // report is really put to the test. The mesh is not cleared in between, so its being empty
    // covers both builds.
    text->fontSize = 30;
    text->BuildMesh(mesh, rt->rect(), 1);
    EXPECT_TRUE(mesh.empty());
    EXPECT_TRUE(log.Contains("fonts/NoSuchFont.ttf"));
    int reports = 0;
    for (const auto& line : log.Lines())
        reports += line.text.find("NoSuchFont") != std::string::npos;
    EXPECT_EQ(reports, 1);
}

// Labels drawn straight on the screen (test ads) come as one line of white glyphs whose
// coverage is alpha; a longer text makes a wider texture of the font's height.
TEST_F(TextTest, ALabelLineIsWhiteGlyphsOnClearAndNothingWithoutTextOrFont) {
    auto shortLabel = RasterizeTextLine("fonts/DejaVuSans", 24, "Ad");
    auto longLabel = RasterizeTextLine("fonts/DejaVuSans", 24, "Reward in 5 s");
    ASSERT_TRUE(shortLabel && longLabel);
    EXPECT_GT(longLabel->width(), 3 * shortLabel->width());
    EXPECT_EQ(longLabel->height(), shortLabel->height());
    int covered = 0, clear = 0;
    for (int y = 0; y < longLabel->height(); ++y)
        for (int x = 0; x < longLabel->width(); ++x) {
            const Color32 texel = longLabel->GetPixel(x, y);
            // The sum reaches 765 only if all three channels are 255. Clear texels must be white
            // too, so that blending at glyph edges brings in no dark fringe.
            EXPECT_EQ(texel.r + texel.g + texel.b, 3 * 255);
            if (texel.a > 128) ++covered;
            if (texel.a == 0) ++clear;
        }
    EXPECT_GT(covered, 50);
    EXPECT_GT(clear, covered);

    // This font name differs from the one in the missing-font test, so a report-once memory shared
    // between tests could not swallow the message.
    LogCapture log;
    EXPECT_EQ(RasterizeTextLine("fonts/DejaVuSans", 24, ""), nullptr);
    EXPECT_EQ(RasterizeTextLine("fonts/NoSuchLabelFont", 24, "Ad"), nullptr);
    EXPECT_TRUE(log.Contains("NoSuchLabelFont"));
}

}  // namespace
}  // namespace ui_testing
