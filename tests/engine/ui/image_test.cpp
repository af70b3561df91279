/*
 * Checks images at two levels: the mesh they build and the pixels they light. The mesh tests call
 * BuildMesh directly and measure covered area, sample points, vertex positions and texture
 * coordinates. The pixel tests draw a small canvas into an offscreen target and read single
 * pixels, which also brings in group alpha, drawing order and masks. Points and rows are counted
 * upwards from the bottom throughout, so a larger y is higher on screen.
 */
#include "engine/ui/image.h"

#include <gtest/gtest.h>

#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_mask_2d.h"
#include "ui_fixture.h"

namespace ui_testing {
namespace {

SpritePtr SolidSprite(int width, int height, Color32 color = {255, 255, 255, 255}) {
    // One flat colour, so that a pixel check depends on coverage and tint and not on which texel
    // was sampled.
    return Sprite::Create(std::make_shared<Texture>(width, height, color));
}

// Area covered by a mesh's triangles.
float MeshArea(const UiMesh& mesh) {
    float area = 0;
    // Takes whole triples only: an empty mesh has area 0, and one or two leftover indices are not
    // read.
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const Vec2 a = mesh.vertices[mesh.indices[i]].position;
        const Vec2 b = mesh.vertices[mesh.indices[i + 1]].position;
        const Vec2 c = mesh.vertices[mesh.indices[i + 2]].position;
        // Half the cross product of two edges. The absolute value makes the winding irrelevant,
        // but overlapping triangles count twice, so a mesh that covers a part twice fails the area
        // check.
        area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
    }
    return area;
}

bool MeshCovers(const UiMesh& mesh, Vec2 p) {
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const Vec2 a = mesh.vertices[mesh.indices[i]].position;
        const Vec2 b = mesh.vertices[mesh.indices[i + 1]].position;
        const Vec2 c = mesh.vertices[mesh.indices[i + 2]].position;
        auto side = [](Vec2 p0, Vec2 p1, Vec2 q) {
            // The sign tells on which side of the line from p0 to p1 the point q lies, and 0 means
            // on the line.
            return (p1.x - p0.x) * (q.y - p0.y) - (p1.y - p0.y) * (q.x - p0.x);
        };
        const float d1 = side(a, b, p), d2 = side(b, c, p), d3 = side(c, a, p);
        const bool hasNeg = d1 < 0 || d2 < 0 || d3<0, hasPos = d1> 0 || d2 > 0 || d3 > 0;
        // Inside means that the three signs never disagree, which works for either winding. A
        // point on an edge gives a zero there and counts as covered.
        if (!(hasNeg && hasPos)) return true;
    }
    return false;
}

struct FillCase {
    const char* name;
    Image::FillMethod method;
    // The meaning depends on the method, as the rows below show: 0 and 1 are left and right for
    // horizontal, bottom and top for vertical; for radial, 0 to 3 are bottom, right, top and left.
    int origin;
    bool clockwise;
    float amount;
    Vec2 filled;  // a point (in a 100 x 100 rect centred on the origin) that must be covered
    Vec2 empty;   // and one that must not, when the amount is below 1
};

using M = Image::FillMethod;
// The sample points sit well away from the cut. A horizontal quarter from the left covers x from
// -50 to -25, so -40 is inside and -10 is outside.
const FillCase kFills[] = {
    {"HorizontalFromLeft", M::Horizontal, 0, true, 0.25f, {-40, 0}, {-10, 0}},
    {"HorizontalFromRight", M::Horizontal, 1, true, 0.25f, {40, 0}, {10, 0}},
    {"VerticalFromBottom", M::Vertical, 0, true, 0.25f, {0, -40}, {0, -10}},
    {"VerticalFromTop", M::Vertical, 1, true, 0.25f, {0, 40}, {0, 10}},
    // A quarter turn clockwise from each edge covers the quadrant after it.
    {"RadialFromTopClockwise", M::Radial360, 2, true, 0.25f, {25, 25}, {-25, 25}},
    {"RadialFromRightClockwise", M::Radial360, 1, true, 0.25f, {25, -25}, {25, 25}},
    {"RadialFromBottomClockwise", M::Radial360, 0, true, 0.25f, {-25, -25}, {25, -25}},
    {"RadialFromLeftClockwise", M::Radial360, 3, true, 0.25f, {-25, 25}, {-25, -25}},
    {"RadialFromTopAnticlockwise", M::Radial360, 2, false, 0.25f, {-25, 25}, {25, 25}},
    // Five eighths clockwise from the top end at the lower-left corner: the left side
    // above that corner stays empty.
    {"RadialFiveEighths", M::Radial360, 2, true, 0.625f, {-10, -40}, {-40, -10}},
    {"HorizontalFull", M::Horizontal, 0, true, 1, {45, 45}, {}},
    {"RadialFull", M::Radial360, 2, true, 1, {-45, 45}, {}},
};

class ImageFill : public UiTest, public ::testing::WithParamInterface<FillCase> {};

TEST_P(ImageFill, CoversTheShareAndThePartItShould) {
    const FillCase& fill = GetParam();
    Canvas* canvas = MakeCanvas();
    auto* rt = MakeElement("Bar", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {100, 100});
    auto* image = rt->gameObject().AddComponent<Image>();
    image->sprite = SolidSprite(16, 16);
    image->type = Image::Type::Filled;
    image->fillMethod = fill.method;
    image->fillOrigin = fill.origin;
    image->fillClockwise = fill.clockwise;
    image->SetFillAmount(fill.amount);

    UiMesh mesh;
    image->BuildMesh(mesh, rt->rect(), 1);
    // A quarter of the square is 2500. Area also works for the radial rows because their amounts
    // are whole eighths: each 45-degree sector between an edge's middle and a corner holds an
    // eighth of the square, so 0.625 gives 6250.
    EXPECT_NEAR(MeshArea(mesh), fill.amount * 100 * 100, 1.0f);
    EXPECT_TRUE(MeshCovers(mesh, fill.filled));
    // A full image has no empty point to test, and its rows leave that field at the origin, which
    // is covered.
    if (fill.amount < 1) {
        EXPECT_FALSE(MeshCovers(mesh, fill.empty));
    }
    // Texture coordinates follow the positions, so the sprite is cut, not squeezed.
    for (const DrawVertex& v : mesh.vertices) {
        // The rectangle runs from -50 to 50, so a cut at x = -25 must have u = 0.25. A squeezed
        // sprite would reach u = 1 there.
        EXPECT_NEAR(v.uv.x, (v.position.x + 50) / 100, 1e-4f);
        EXPECT_NEAR(v.uv.y, (v.position.y + 50) / 100, 1e-4f);
    }
}

INSTANTIATE_TEST_SUITE_P(Methods, ImageFill, ::testing::ValuesIn(kFills),
                         [](const auto& info) { return std::string(info.param.name); });

// Draws on a 64 x 64 screen with one canvas unit per pixel.
class ImagePixels : public UiTest {
  protected:
    ImagePixels() {
        Screen::SetSize(64, 64);
        canvas = MakeCanvas();
        // Matches the screen size, which is what makes one unit one pixel.
        canvas->referenceResolution = {64, 64};
    }
    Image* FullScreenImage(Component* parent, Color color = {1, 1, 1, 1}) {
        // Anchors at opposite corners with no extra size stretch the element over its whole
        // parent.
        auto* rt = MakeElement("Image", parent, {0, 0}, {1, 1}, {}, {});
        auto* image = rt->gameObject().AddComponent<Image>();
        image->sprite = SolidSprite(16, 16);
        image->color = color;
        return image;
    }
    Canvas* canvas;
};

TEST_F(ImagePixels, AHorizontalFillOfAQuarterLightsTheLeftQuarter) {
    Image* image = FullScreenImage(canvas);
    image->type = Image::Type::Filled;
    // A quarter of 64 pixels ends at x = 16, so 14 is lit and 18 is not. The method and origin are
    // left alone, so this also relies on their defaults being horizontal and from the left.
    image->SetFillAmount(0.25f);
    Offscreen quarter(64, 64);
    quarter.Draw(*canvas);
    EXPECT_TRUE(quarter.Lit(4, 32));
    EXPECT_TRUE(quarter.Lit(14, 60));
    EXPECT_FALSE(quarter.Lit(18, 32));
    EXPECT_FALSE(quarter.Lit(60, 32));

    image->SetFillAmount(1);
    // A new target, so that nothing drawn for the quarter can count as lit here.
    Offscreen full(64, 64);
    full.Draw(*canvas);
    EXPECT_TRUE(full.Lit(60, 32));
    EXPECT_TRUE(full.Lit(1, 1));
}

TEST_F(ImagePixels, ARadialQuarterFromTheTopLightsTheUpperRightQuadrant) {
    Image* image = FullScreenImage(canvas);
    image->type = Image::Type::Filled;
    image->fillMethod = Image::FillMethod::Radial360;
    image->fillOrigin = 2;
    // The direction is left at its default, which must be clockwise for the upper right quadrant
    // to be the one that lights.
    image->SetFillAmount(0.25f);
    Offscreen target(64, 64);
    target.Draw(*canvas);
    EXPECT_TRUE(target.Lit(48, 48));
    EXPECT_FALSE(target.Lit(16, 48));
    EXPECT_FALSE(target.Lit(48, 16));
    EXPECT_FALSE(target.Lit(16, 16));
}

TEST_F(ImagePixels, NestedGroupAlphasMultiplyUnlessAGroupIgnoresItsParents) {
    auto* outer = MakeElement("Outer", canvas, {0, 0}, {1, 1}, {}, {});
    outer->gameObject().AddComponent<CanvasGroup>()->alpha = 0.5f;
    auto* inner = MakeElement("Inner", outer, {0, 0}, {1, 1}, {}, {});
    auto* innerGroup = inner->gameObject().AddComponent<CanvasGroup>();
    innerGroup->alpha = 0.5f;
    FullScreenImage(inner);

    Offscreen both(64, 64);
    both.Draw(*canvas);
    // 255 * 0.5 * 0.5 is about 64.
    EXPECT_NEAR(both.At(32, 32).r, 64, 2);  // white at a quarter over black

    innerGroup->ignoreParentGroups = true;
    Offscreen own(64, 64);
    own.Draw(*canvas);
    // Only the inner group's own 0.5 is left, which gives about 128.
    EXPECT_NEAR(own.At(32, 32).r, 128, 2);
}

TEST_F(ImagePixels, ChildrenDrawOverParentsAndLaterSiblingsOverEarlierOnes) {
    Image* back = FullScreenImage(canvas, {1, 0, 0, 1});
    auto* front = MakeElement("Front", back, {0, 0}, {0.5f, 1}, {}, {});
    front->gameObject().AddComponent<Image>()->color = {0, 1, 0, 1};  // flat colour
    // Covers the bottom half and comes after the red image under the canvas.
    auto* top = MakeElement("Top", canvas, {0, 0}, {1, 0.5f}, {}, {});
    top->gameObject().AddComponent<Image>()->color = {0, 0, 1, 1};
    Offscreen target(64, 64);
    target.Draw(*canvas);
    EXPECT_EQ(target.At(48, 48), (Color32{255, 0, 0, 255}));
    EXPECT_EQ(target.At(16, 48), (Color32{0, 255, 0, 255}));
    // All three images overlap here. Blue wins because a later sibling is drawn after the earlier
    // one's whole subtree, including the green child.
    EXPECT_EQ(target.At(16, 16), (Color32{0, 0, 255, 255}));
}

TEST_F(ImagePixels, AMaskClipsWhatIsDrawnBelowIt) {
    auto* viewport = MakeElement("Viewport", canvas, {0, 0}, {0.5f, 1}, {}, {});
    viewport->gameObject().AddComponent<RectMask2D>();
    // Content twice the screen's size, centred on the left half.
    auto* content = MakeElement("Content", viewport, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {128, 128});
    // Centred at (16, 32), the content spans x from -48 to 80 and y from -32 to 96. Unclipped it
    // would fill the screen, so the dark pixels beyond x = 32 can only come from the mask.
    content->gameObject().AddComponent<Image>();
    Offscreen target(64, 64);
    target.Draw(*canvas);
    EXPECT_TRUE(target.Lit(2, 2));
    EXPECT_TRUE(target.Lit(30, 61));
    EXPECT_FALSE(target.Lit(34, 32));
    EXPECT_FALSE(target.Lit(62, 62));
}

using ImageTest = UiTest;

TEST_F(ImageTest, ASlicedImageKeepsItsBordersAndStretchesTheMiddle) {
    Canvas* canvas = MakeCanvas();
    auto* rt = MakeElement("Panel", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {200, 100});
    auto* image = rt->gameObject().AddComponent<Image>();
    image->sprite = SolidSprite(32, 32);
    image->type = Image::Type::Sliced;
    image->border = {8, 8, 8, 8};
    UiMesh mesh;
    image->BuildMesh(mesh, rt->rect(), 1);
    // Three by three pieces, each with four vertices of its own; none are shared between
    // neighbours.
    ASSERT_EQ(mesh.vertices.size(), 9u * 4);
    // The bottom-left piece is the sprite's 8 x 8 corner at its own size.
    EXPECT_EQ(mesh.vertices[0].position, (Vec2{-100, -50}));
    // Vertices 0 and 2 are opposite corners of the first piece. It is 8 units wide and high, and 8
    // of 32 texels is 0.25 in texture coordinates.
    EXPECT_EQ(mesh.vertices[2].position, (Vec2{-92, -42}));
    EXPECT_EQ(mesh.vertices[2].uv, (Vec2{0.25f, 0.25f}));
    EXPECT_NEAR(MeshArea(mesh), 200 * 100, 1e-2f);

    image->fillCenter = false;
    // Emptied first, so that the count and area below belong to this build alone.
    mesh.Clear();
    image->BuildMesh(mesh, rt->rect(), 1);
    EXPECT_EQ(mesh.vertices.size(), 8u * 4);
    // The dropped middle is the panel less 8 on each side, 184 x 84, which leaves a frame of 4544.
    EXPECT_NEAR(MeshArea(mesh), 200 * 100 - 184 * 84, 1e-2f);

    // Too small for both borders: they shrink alike and meet in the middle.
    rt->sizeDelta = {10, 100};
    mesh.Clear();
    image->BuildMesh(mesh, rt->rect(), 1);
    // The two side borders want 16 units but have 10, so each gets 5, and the left one ends at -5
    // + 5 = 0.
    EXPECT_EQ(mesh.vertices[2].position.x, 0);
}

TEST_F(ImageTest, PreserveAspectFitsTheSpriteAndNativeSizeTakesItsSize) {
    Canvas* canvas = MakeCanvas();
    auto* rt = MakeElement("Icon", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {100, 100});
    auto* image = rt->gameObject().AddComponent<Image>();
    image->sprite = SolidSprite(32, 16);
    image->preserveAspect = true;
    UiMesh mesh;
    image->BuildMesh(mesh, rt->rect(), 1);
    // The 32 x 16 sprite grows until its width fills the 100 units, which makes it 50 high,
    // centred with 25 empty above and below.
    EXPECT_EQ(mesh.vertices[0].position, (Vec2{-50, -25}));
    EXPECT_EQ(mesh.vertices[2].position, (Vec2{50, 25}));

    image->SetNativeSize();
    // Native size ignores the earlier 100 x 100 and sets the element to the sprite's own size.
    EXPECT_EQ(rt->size(), (Vec2{32, 16}));
    // At 200 texels per unit the sprite is half as big on the canvas.
    image->sprite = std::make_shared<Sprite>(image->sprite->texture(), PixelRect{0, 0, 32, 16},
                                             Vec2{0.5f, 0.5f}, 200.0f);
    image->SetNativeSize();
    EXPECT_EQ(rt->size(), (Vec2{16, 8}));
}

}  // namespace
}  // namespace ui_testing
