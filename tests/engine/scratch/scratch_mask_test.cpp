#include "engine/scratch/scratch_mask.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <tuple>

#include "engine/scratch/scratch_brush.h"

namespace engine {
namespace {

constexpr Color32 kMud{120, 80, 40, 255};

SpritePtr SolidSprite(int width, int height, Color32 color = kMud) {
    return Sprite::Create(std::make_shared<Texture>(width, height, color));
}

// An opaque disc on a transparent square, like a mud splat.
SpritePtr SplatSprite(int size) {
    auto texture = std::make_shared<Texture>(size, size);
    const float r = size * 0.4f, c = size * 0.5f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            if (std::hypot(x + 0.5f - c, y + 0.5f - c) <= r) texture->SetPixel(x, y, kMud);
    return Sprite::Create(texture);
}

struct DiscCase {
    int width, height;
    Vec2 center;
    float radius;
};

class StampShape : public ::testing::TestWithParam<DiscCase> {};

TEST_P(StampShape, ClearsADiscAroundItsCentreAndNothingBeyondItsRadius) {
    const DiscCase c = GetParam();
    ScratchMask mask;
    ASSERT_TRUE(mask.Build(*SolidSprite(c.width, c.height), 1, ScratchMode::Erase));
    const PixelRect rect = mask.Stamp(c.center, {c.radius, c.radius});

    int64_t finished = 0;
    double sumX = 0, sumY = 0;
    for (int y = 0; y < mask.height(); ++y)
        for (int x = 0; x < mask.width(); ++x) {
            const float d = std::hypot(x + 0.5f - c.center.x, y + 0.5f - c.center.y);
            if (d <= ScratchBrush::kCoreFraction * c.radius) {
                EXPECT_TRUE(mask.IsFinished(x, y)) << x << "," << y;
            }
            // Stamp centres are rounded to an eighth of a texel on each axis.
            if (d >= c.radius + 0.18f) {
                EXPECT_EQ(mask.At(x, y), 255) << x << "," << y;
            }
            if (mask.At(x, y) != 255) {
                EXPECT_TRUE(x >= rect.x && x < rect.x + rect.width && y >= rect.y &&
                            y < rect.y + rect.height)
                    << "changed texel " << x << "," << y << " outside the reported rectangle";
            }
            if (mask.IsFinished(x, y)) {
                ++finished;
                sumX += x + 0.5;
                sumY += y + 0.5;
            }
        }
    // The cleared disc is wider than the core and narrower than the whole brush.
    const double core = kPi * std::pow(ScratchBrush::kCoreFraction * c.radius, 2);
    EXPECT_GE(finished, core * 0.9);
    EXPECT_LE(finished, kPi * c.radius * c.radius);
    EXPECT_NEAR(sumX / finished, c.center.x, 0.5);
    EXPECT_NEAR(sumY / finished, c.center.y, 0.5);
    EXPECT_EQ(mask.finishedTexels(), finished);
    EXPECT_LE(rect.width, 2 * static_cast<int>(std::ceil(c.radius)) + 1);
}

INSTANTIATE_TEST_SUITE_P(Discs, StampShape,
                         ::testing::Values(DiscCase{64, 64, {32, 32}, 10},
                                           DiscCase{64, 48, {20.3f, 30.7f}, 7.5f},
                                           DiscCase{128, 128, {64.5f, 60.5f}, 32},
                                           DiscCase{40, 40, {20, 20}, 1.5f}));

TEST(ScratchMask, StampsAtTheEdgeTouchOnlyTexelsInside) {
    ScratchMask mask;
    ASSERT_TRUE(mask.Build(*SolidSprite(32, 32), 1, ScratchMode::Erase));
    EXPECT_TRUE(mask.Stamp({-20, 16}, {6, 6}).empty());  // wholly off the surface
    EXPECT_EQ(mask.finishedTexels(), 0);
    const PixelRect rect = mask.Stamp({-2, 16}, {6, 6});
    EXPECT_EQ(rect.x, 0);
    EXPECT_GT(mask.finishedTexels(), 0);
}

TEST(ScratchMask, ABrushThinnerThanATexelStillClearsTheTexelItIsOn) {
    ScratchMask mask;
    ASSERT_TRUE(mask.Build(*SolidSprite(64, 64), 4, ScratchMode::Erase));  // 16x16
    mask.Stamp({5.5f, 7.5f}, {0.2f, 0.2f});
    EXPECT_TRUE(mask.IsFinished(5, 7));
    EXPECT_EQ(mask.finishedTexels(), 1);
    // Even on a corner between four texels.
    mask.Stamp({10, 10}, {0.2f, 0.2f});
    EXPECT_EQ(mask.finishedTexels(), 5);
}

struct CountCase {
    int size;
    int divisor;
    float radius;
    ScratchMode mode;
    PixelRect region{};  // the counted region; empty: the whole mask
};

// The finished count by the texel-by-texel questions, to check the mask's own counts.
int64_t FinishedByTexel(const ScratchMask& mask) {
    int64_t finished = 0;
    for (int y = 0; y < mask.height(); ++y)
        for (int x = 0; x < mask.width(); ++x)
            finished += mask.IsCounted(x, y) && mask.IsFinished(x, y);
    return finished;
}

struct ExactCase {
    const char* name;
    int width, height;
    ScratchMode mode;
    PixelRect region;  // the counted region; empty: the whole mask
    float radius;
};

class StampExactly : public ::testing::TestWithParam<ExactCase> {};

// Every texel a stamp changes moves exactly as the brush's keep value for it says (the
// running count following), whether the stamp lies inside, hangs over an edge, crosses the
// counted region's sides or covers a mask narrower than the brush.
TEST_P(StampExactly, EachTexelMovesByItsKeepValueWhereverTheStampLands) {
    const ExactCase c = GetParam();
    ScratchMask mask;
    // Square ones are splats, with texels that do not show.
    ASSERT_TRUE(mask.Build(
        *(c.width == c.height ? SplatSprite(c.width) : SolidSprite(c.width, c.height)), 1, c.mode));
    mask.SetCountedRegion(c.region);
    BrushFootprints brushes;
    std::mt19937 random(c.width * 7 + c.height);
    std::uniform_real_distribution<float> px(-c.radius, c.width + c.radius),
        py(-c.radius, c.height + c.radius), jitter(0.6f, 1.4f);
    std::vector<uint8_t> before(static_cast<size_t>(c.width) * c.height);
    for (int i = 0; i < 120; ++i) {
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                before[static_cast<size_t>(y) * c.width + x] = mask.At(x, y);
        const Vec2 center{px(random), py(random)};
        const Vec2 radius{c.radius * jitter(random), c.radius * jitter(random)};
        mask.Stamp(center, radius);
        const BrushFootprints::View brush = brushes.For(center, radius);
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                const int bx = x - (brush.originX - brush.halfX);
                const int by = y - (brush.originY - brush.halfY);
                const int keep =
                    bx >= 0 && bx <= 2 * brush.halfX && by >= 0 && by <= 2 * brush.halfY
                        ? brush.keep[by * brush.keepStride + bx]
                        : ScratchBrush::kKeepOne;
                const int m = before[static_cast<size_t>(y) * c.width + x];
                const int expected = c.mode == ScratchMode::Erase
                                         ? (m * keep + 128) / 256
                                         : 255 - ((255 - m) * keep + 128) / 256;
                ASSERT_EQ(mask.At(x, y), expected) << "stamp " << i << " texel " << x << "," << y;
            }
        ASSERT_EQ(mask.finishedTexels(), FinishedByTexel(mask)) << "stamp " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Places, StampExactly,
    ::testing::Values(ExactCase{"Inside", 96, 96, ScratchMode::Erase, {}, 12},
                      ExactCase{"RestoreInside", 96, 96, ScratchMode::Restore, {}, 12},
                      ExactCase{"RegionSides", 80, 80, ScratchMode::Erase, {13, 21, 37, 30}, 9},
                      ExactCase{
                          "RestoreRegionSides", 80, 80, ScratchMode::Restore, {5, 0, 50, 80}, 9},
                      ExactCase{"NarrowerThanAVector", 11, 40, ScratchMode::Erase, {}, 6},
                      ExactCase{"NarrowerThanTheBrush", 20, 20, ScratchMode::Restore, {}, 16}),
    [](const auto& info) { return std::string(info.param.name); });

class RunningCount : public ::testing::TestWithParam<CountCase> {};

TEST_P(RunningCount, MatchesAFullRecountAfterRandomStamps) {
    const CountCase c = GetParam();
    ScratchMask mask;
    ASSERT_TRUE(mask.Build(*SplatSprite(c.size), c.divisor, c.mode));
    mask.SetCountedRegion(c.region);
    std::mt19937 random(c.size * 31 + c.divisor);
    // Centres a little past the edges too, where stamps are clipped.
    std::uniform_real_distribution<float> pos(-c.radius, mask.width() + c.radius);
    std::uniform_real_distribution<float> jitter(0.5f, 1.5f);
    for (int i = 0; i < 400; ++i) {
        const float r = c.radius * jitter(random);
        mask.Stamp({pos(random), pos(random)}, {r, r * jitter(random)});
        if (i % 25 == 0) {
            ASSERT_EQ(mask.finishedTexels(), mask.CountFinished()) << "stamp " << i;
        }
    }
    EXPECT_EQ(mask.finishedTexels(), mask.CountFinished());
    EXPECT_EQ(mask.finishedTexels(), FinishedByTexel(mask));
    EXPECT_GT(mask.finishedTexels(), 0);
    const double expected = static_cast<double>(mask.CountFinished()) / mask.countedTexels();
    EXPECT_NEAR(mask.FinishedFraction(), expected, 1e-6);
    EXPECT_NEAR(mask.ErasedFraction(), c.mode == ScratchMode::Erase ? expected : 1 - expected,
                1e-6);
}

INSTANTIATE_TEST_SUITE_P(
    MaskAndBrushSizes, RunningCount,
    ::testing::Values(
        CountCase{64, 1, 1.5f, ScratchMode::Erase}, CountCase{64, 1, 6, ScratchMode::Restore},
        CountCase{256, 1, 16, ScratchMode::Erase}, CountCase{256, 2, 3, ScratchMode::Restore},
        CountCase{256, 4, 0.5f, ScratchMode::Erase},  // thinner than a texel
        CountCase{512, 3, 24, ScratchMode::Erase}, CountCase{512, 1, 40, ScratchMode::Restore},
        // Stamps across the counted region's edges.
        CountCase{64, 1, 6, ScratchMode::Erase, {10, 20, 30, 25}},
        CountCase{256, 2, 9, ScratchMode::Restore, {0, 40, 128, 50}}));

TEST(ScratchMask, ACountedRegionCountsOnlyWhatIsInsideIt) {
    ScratchMask mask;
    ASSERT_TRUE(mask.Build(*SolidSprite(40, 40), 1, ScratchMode::Erase));
    // The bottom quarter lies under the banner.
    mask.SetCountedRegion({0, 10, 40, 30});
    EXPECT_EQ(mask.countedTexels(), 40 * 30);
    // Rubbing outside it still clears the picture but counts nothing.
    for (float x = 0; x <= 40; x += 2) mask.Stamp({x, 4}, {5, 5});
    EXPECT_TRUE(mask.IsFinished(20, 4));
    EXPECT_EQ(mask.finishedTexels(), FinishedByTexel(mask));
    const int64_t belowEdge = mask.finishedTexels();  // the brush's rim reaches over the edge
    EXPECT_LT(belowEdge, 40 * 2);

    // What is left to find lies inside; clearing it all is done.
    size_t cursor = 0;
    int x, y, searches = 0;
    while (mask.FindUnfinished(cursor, x, y)) {
        ASSERT_TRUE(mask.IsCounted(x, y)) << x << "," << y;
        ASSERT_GE(y, 10);
        mask.Stamp({x + 0.5f, y + 0.5f}, {3, 3});
        ASSERT_LT(++searches, 40 * 40);
    }
    EXPECT_FLOAT_EQ(mask.ErasedFraction(), 1);

    // Widened again, the untouched strip counts again.
    mask.SetCountedRegion({});
    EXPECT_EQ(mask.countedTexels(), 40 * 40);
    EXPECT_LT(mask.FinishedFraction(), 1);
    EXPECT_EQ(mask.finishedTexels(), FinishedByTexel(mask));
}

TEST(ScratchMask, ARegionWithNothingToCleanCountsTheWholeMask) {
    ScratchMask mask;
    ASSERT_TRUE(mask.Build(*SplatSprite(40), 1, ScratchMode::Erase));
    // A corner of the square that the splat does not reach: counting it would call the
    // layer clean at once.
    mask.SetCountedRegion({0, 0, 4, 4});
    EXPECT_EQ(mask.countedRegion(), (PixelRect{0, 0, 40, 40}));
    EXPECT_EQ(mask.FinishedFraction(), 0);
    // Off the mask altogether, the same.
    mask.SetCountedRegion({100, 100, 10, 10});
    EXPECT_EQ(mask.countedRegion(), (PixelRect{0, 0, 40, 40}));
}

TEST(ScratchMask, OnlyTexelsWhereThePictureShowsAreCounted) {
    auto texture = std::make_shared<Texture>(32, 32);  // transparent
    texture->SetPixels({0, 0, 16, 32}, std::vector<Color32>(16 * 32, kMud));
    ScratchMask mask;
    ASSERT_TRUE(mask.Build(*Sprite::Create(texture), 1, ScratchMode::Erase));
    EXPECT_EQ(mask.countedTexels(), 16 * 32);
    // Rubbing the empty half changes nothing that counts.
    for (float y = 0; y <= 32; y += 2) mask.Stamp({24, y}, {8, 8});
    EXPECT_EQ(mask.finishedTexels(), 0);
    for (float y = 0; y <= 32; y += 2)
        for (float x = 0; x <= 16; x += 2) mask.Stamp({x, y}, {4, 4});
    EXPECT_FLOAT_EQ(mask.ErasedFraction(), 1);
}

TEST(ScratchMask, RestoreModeStartsClearAndPaintsThePictureIn) {
    ScratchMask mask;
    ASSERT_TRUE(mask.Build(*SolidSprite(32, 32), 1, ScratchMode::Restore));
    EXPECT_EQ(mask.display()->GetPixel(10, 10).a, 0);  // nothing shown yet
    EXPECT_FLOAT_EQ(mask.ErasedFraction(), 1);
    EXPECT_EQ(mask.finishedTexels(), 0);

    mask.Stamp({10.5f, 10.5f}, {6, 6});
    EXPECT_EQ(mask.display()->GetPixel(10, 10), kMud);  // the centre is fully painted
    const float partly = mask.ErasedFraction();
    EXPECT_LT(partly, 1);
    EXPECT_GT(partly, 0);

    for (float y = 0; y <= 32; y += 2)
        for (float x = 0; x <= 32; x += 2) mask.Stamp({x, y}, {4, 4});
    EXPECT_EQ(mask.ErasedFraction(), 0);  // exactly, so 1 - it reads as done
}

TEST(ScratchMask, TheDisplayShowsTheSpriteThroughTheMask) {
    auto texture = std::make_shared<Texture>(32, 32, kMud);
    texture->SetPixel(3, 3, {10, 200, 30, 128});
    ScratchMask mask;
    ASSERT_TRUE(mask.Build(*Sprite::Create(texture), 1, ScratchMode::Erase));
    EXPECT_EQ(mask.display()->GetPixel(3, 3), (Color32{10, 200, 30, 128}));
    mask.Stamp({20.5f, 20.5f}, {4, 4});
    EXPECT_EQ(mask.display()->GetPixel(20, 20).a, 0);
    const Color32 edge = mask.display()->GetPixel(23, 20);  // in the soft rim
    EXPECT_GT(edge.a, 0);
    EXPECT_LT(edge.a, 255);
    EXPECT_EQ(edge.r, kMud.r);  // only the alpha changes
}

// Stamps reach the picture when it is read, however it is read and whoever holds it then: a
// mask moved elsewhere keeps its picture following it, and one that goes away leaves its last
// stamps shown.
TEST(ScratchMask, ThePictureShowsEveryStampWhenItIsReadEvenAfterTheMaskMovesOrGoes) {
    ScratchMask first;
    ASSERT_TRUE(first.Build(*SolidSprite(32, 32), 1, ScratchMode::Erase));
    const std::shared_ptr<Texture> picture = first.display();
    first.Stamp({8.5f, 8.5f}, {4, 4});
    EXPECT_EQ(picture->pixels()[8 * 32 + 8].a, 0);

    ScratchMask moved = std::move(first);
    moved.Stamp({20.5f, 8.5f}, {4, 4});
    EXPECT_FALSE(picture->opaque());
    EXPECT_EQ(picture->GetPixel(20, 8).a, 0);

    {
        ScratchMask last = std::move(moved);
        last.Stamp({8.5f, 20.5f}, {4, 4});
    }  // gone before anything read its last stamp
    EXPECT_EQ(picture->GetPixel(8, 20).a, 0);
    EXPECT_EQ(picture->GetPixel(20, 20).a, 255);  // never stamped
}

// At full quality the mask is the sprite's own region, texel for texel: every texel shows as
// it is in the picture, and a fully transparent one shows nothing at all.
TEST(ScratchMask, AtFullQualityTheDisplayIsTheSpritesRegionTexelForTexel) {
    auto texture = std::make_shared<Texture>(40, 30);
    std::mt19937 random(7);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            const auto byte = [&] { return static_cast<uint8_t>(random() % 256); };
            const uint8_t alpha = random() % 3 == 0 ? 0 : byte();
            texture->SetPixel(x, y, {byte(), byte(), byte(), alpha});
        }
    const PixelRect region{5, 3, 27, 19};  // a sprite cut from part of a sheet
    ScratchMask mask;
    ASSERT_TRUE(mask.Build(Sprite(texture, region), 1, ScratchMode::Erase));
    ASSERT_EQ(mask.width(), region.width);
    ASSERT_EQ(mask.height(), region.height);
    for (int y = 0; y < region.height; ++y)
        for (int x = 0; x < region.width; ++x) {
            const Color32 source = texture->GetPixel(region.x + x, region.y + y);
            const Color32 shown = mask.display()->GetPixel(x, y);
            SCOPED_TRACE(testing::Message() << "texel " << x << "," << y);
            EXPECT_EQ(shown, source.a > 0 ? source : Color32{});
        }
}

// Each coarse texel is the alpha-weighted mean colour and the mean alpha of the source texels
// behind it, whatever the sizes (spans of unequal widths where the size does not divide), up to
// a layer's size.
TEST(ScratchMask, ACoarseTexelAveragesTheTexelsBehindIt) {
    std::mt19937 random(11);
    for (const auto& [width, height, divisor] :
         {std::tuple{37, 23, 2}, std::tuple{64, 48, 4}, std::tuple{50, 29, 3},
          std::tuple{1030, 1210, 3}, std::tuple{300, 200, 20}}) {
        SCOPED_TRACE(testing::Message() << width << "x" << height << " / " << divisor);
        auto texture = std::make_shared<Texture>(width, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const auto byte = [&] { return static_cast<uint8_t>(random() % 256); };
                const uint8_t alpha = random() % 4 ? byte() : uint8_t{0};
                texture->SetPixel(x, y, {byte(), byte(), byte(), alpha});
            }
        ScratchMask mask;
        ASSERT_TRUE(mask.Build(*Sprite::Create(texture), divisor, ScratchMode::Erase));
        const int w = mask.width(), h = mask.height();
        ASSERT_EQ(w, static_cast<int>(std::lround(width / double(divisor))));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int x0 = x * width / w, x1 = (x + 1) * width / w;
                const int y0 = y * height / h, y1 = (y + 1) * height / h;
                uint64_t r = 0, a = 0;
                for (int sy = y0; sy < y1; ++sy)
                    for (int sx = x0; sx < x1; ++sx) {
                        const Color32 c = texture->GetPixel(sx, sy);
                        r += uint64_t(c.r) * c.a;
                        a += c.a;
                    }
                const uint64_t n = uint64_t(x1 - x0) * (y1 - y0);
                const Color32 shown = mask.display()->GetPixel(x, y);
                EXPECT_EQ(shown.a, (a + n / 2) / n) << x << "," << y;
                if (a > 0) {
                    EXPECT_EQ(shown.r, (r + a / 2) / a) << x << "," << y;
                }
            }
    }
}

// A picture kept as the art bake keeps it, only the box round what shows and perhaps at fewer
// texels than it is drawn, gives the mask of the whole picture it stands for, texel for texel
// in the window it keeps and see-through outside it.
TEST(ScratchMask, AKeptOrScaledPictureGivesTheMaskOfTheWholePicture) {
    struct Case {
        int width, height;  // the whole picture
        PixelRect box;      // where the kept texels go in it
        int texelsWide, texelsHigh;
    };
    std::mt19937 random(23);
    for (const Case& c :
         {Case{131, 97, {70, 9, 45, 38}, 45, 38}, Case{131, 97, {3, 20, 100, 61}, 50, 31},
          Case{90, 160, {0, 0, 90, 160}, 30, 80},
          Case{1100, 1300, {40, 0, 1000, 1290}, 1000, 1290}}) {
        auto kept = std::make_shared<Texture>(c.texelsWide, c.texelsHigh);
        for (int y = 0; y < c.texelsHigh; ++y)
            for (int x = 0; x < c.texelsWide; ++x) {
                const auto byte = [&] { return static_cast<uint8_t>(random() % 256); };
                kept->SetPixel(x, y, {byte(), byte(), byte(), random() % 5 ? byte() : uint8_t{0}});
            }
        // Each picture texel of the box shows the kept texel it falls on.
        auto whole = std::make_shared<Texture>(c.width, c.height);
        for (int y = 0; y < c.box.height; ++y)
            for (int x = 0; x < c.box.width; ++x)
                whole->SetPixel(c.box.x + x, c.box.y + y,
                                kept->GetPixel(x * c.texelsWide / c.box.width,
                                               y * c.texelsHigh / c.box.height));
        const Sprite placed(kept, kept->bounds(), {0.5f, 0.5f}, 100, "kept",
                            PictureFrame{c.width, c.height, c.box});
        for (int divisor = 1; divisor <= 4; ++divisor) {
            SCOPED_TRACE(testing::Message()
                         << c.width << "x" << c.height << " kept at " << c.texelsWide << "x"
                         << c.texelsHigh << " / " << divisor);
            ScratchMask fromWhole, fromKept;
            ASSERT_TRUE(fromWhole.Build(*Sprite::Create(whole), divisor, ScratchMode::Erase));
            ASSERT_TRUE(fromKept.Build(placed, divisor, ScratchMode::Erase));
            ASSERT_EQ(fromKept.frameWidth(), fromWhole.width());
            ASSERT_EQ(fromKept.frameHeight(), fromWhole.height());
            EXPECT_EQ(fromKept.countedTexels(), fromWhole.countedTexels());
            const PixelRect window = fromKept.window();
            int differ = 0, showingOutside = 0;
            for (int y = 0; y < fromWhole.height(); ++y)
                for (int x = 0; x < fromWhole.width(); ++x) {
                    const Color32 expected = fromWhole.display()->GetPixel(x, y);
                    const bool inside = x >= window.x && x < window.x + window.width &&
                                        y >= window.y && y < window.y + window.height;
                    if (!inside)
                        showingOutside += expected.a > 0;
                    else
                        differ +=
                            !(fromKept.display()->GetPixel(x - window.x, y - window.y) == expected);
                }
            EXPECT_EQ(differ, 0);
            EXPECT_EQ(showingOutside, 0);
        }
    }
}

TEST(ScratchMask, DownsamplesTheSpriteForCoarserQualities) {
    // Left half red, right half transparent: a 2x coarser mask keeps the split.
    auto texture = std::make_shared<Texture>(64, 32);
    texture->SetPixels({0, 0, 32, 32}, std::vector<Color32>(32 * 32, Color32{255, 0, 0, 255}));
    ScratchMask mask;
    ASSERT_TRUE(mask.Build(*Sprite::Create(texture), 2, ScratchMode::Erase));
    EXPECT_EQ(mask.width(), 32);
    EXPECT_EQ(mask.height(), 16);
    EXPECT_EQ(mask.display()->GetPixel(5, 5), (Color32{255, 0, 0, 255}));
    EXPECT_EQ(mask.display()->GetPixel(25, 5).a, 0);
    EXPECT_EQ(mask.countedTexels(), 16 * 16);
}

TEST(ScratchMask, RebuildingAtAnotherSizeKeepsTheWorkDone) {
    ScratchMask fine;
    ASSERT_TRUE(fine.Build(*SolidSprite(128, 128), 1, ScratchMode::Erase));
    fine.Stamp({32, 32}, {24, 24});
    fine.Stamp({96, 90}, {16, 16});
    ScratchMask coarse;
    ASSERT_TRUE(coarse.Build(*SolidSprite(128, 128), 4, ScratchMode::Erase, &fine));
    EXPECT_EQ(coarse.width(), 32);
    EXPECT_NEAR(coarse.ErasedFraction(), fine.ErasedFraction(), 0.02);
    EXPECT_TRUE(coarse.IsFinished(8, 8));
    EXPECT_FALSE(coarse.IsFinished(31, 0));
    EXPECT_EQ(coarse.finishedTexels(), coarse.CountFinished());

    // Work in the other mode means nothing here: start afresh.
    ScratchMask restore;
    ASSERT_TRUE(restore.Build(*SolidSprite(128, 128), 4, ScratchMode::Restore, &fine));
    EXPECT_EQ(restore.finishedTexels(), 0);
}

TEST(ScratchMask, FindsWhatIsLeftUntilNothingIs) {
    ScratchMask mask;
    ASSERT_TRUE(mask.Build(*SplatSprite(40), 1, ScratchMode::Erase));
    size_t cursor = 0;
    int x, y, searches = 0;
    while (mask.FindUnfinished(cursor, x, y)) {
        ASSERT_TRUE(mask.IsCounted(x, y));
        ASSERT_FALSE(mask.IsFinished(x, y));
        mask.Stamp({x + 0.5f, y + 0.5f}, {3, 3});
        ASSERT_TRUE(mask.IsFinished(x, y));
        ASSERT_LT(++searches, 40 * 40);
    }
    EXPECT_FLOAT_EQ(mask.ErasedFraction(), 1);
}

TEST(ScratchMask, ASpriteWithoutTexelsGivesAnEmptyMask) {
    auto texture = std::make_shared<Texture>(16, 16);
    ScratchMask mask;
    EXPECT_FALSE(mask.Build(Sprite(texture, {40, 40, 8, 8}), 1, ScratchMode::Erase));
    EXPECT_TRUE(mask.empty());
    EXPECT_TRUE(mask.Stamp({1, 1}, {4, 4}).empty());
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// The mean shown alpha counted afresh from the display, to check the running sum against.
float RecountMeanAlpha(const ScratchMask& mask) {
    double sum = 0;
    for (const Color32& c : mask.display()->pixels()) sum += c.a;
    return static_cast<float>(sum / (255.0 * mask.width() * mask.height()));
}

TEST(ScratchMaskFade, ABladeHeldOnATexelWearsItAwayStepByStepAndLeavesTheRestAlone) {
    ScratchMask mask;
    ASSERT_TRUE(mask.Build(*SolidSprite(8, 8), 1, ScratchMode::Erase));
    // Twice full alpha a second at 60 steps a second: 8.5 a step, taken in whole steps of 9.
    const int step = static_cast<int>(std::ceil(2 * 255.0 / 60));
    ASSERT_EQ(step, 9);
    const PixelRect box{2, 2, 3, 3};
    int steps = 0;
    while (mask.At(3, 3) > 0 && steps < 100) {
        EXPECT_EQ(mask.At(3, 3), 255 - 9 * steps);
        mask.Fade(box, step);
        ++steps;
    }
    EXPECT_EQ(steps, 29);  // 255 / 9 rounded up
    EXPECT_EQ(mask.At(0, 0), 255) << "outside the box";
    EXPECT_EQ(mask.At(5, 5), 255);
    EXPECT_EQ(mask.finishedTexels(), 9);
    EXPECT_EQ(mask.finishedTexels(), mask.CountFinished());
    // The colours stay; only the shown alpha goes.
    const Color32 shown = mask.display()->pixels()[3 * 8 + 3];
    EXPECT_EQ(shown.r, kMud.r);
    EXPECT_EQ(shown.a, 0);
}

TEST(ScratchMaskFade, TheRunningMeanAlphaMatchesARecountAcrossFadesStampsAndEdges) {
    ScratchMask mask;
    ASSERT_TRUE(mask.Build(*SplatSprite(64), 2, ScratchMode::Erase));  // 32 x 32, corners clear
    const float start = mask.MeanShownAlpha();
    EXPECT_NEAR(start, RecountMeanAlpha(mask), 1e-6f);
    EXPECT_LT(start, 0.6f) << "the clear corners count as seen-through";
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> at(-6, 34), size(1, 9), step(1, 40);
    for (int i = 0; i < 200; ++i) {
        // Boxes hang over the edges too: only what is inside changes.
        mask.Fade({at(rng), at(rng), size(rng), size(rng)}, step(rng));
        if (i % 50 == 25) mask.Stamp({16, 16}, {3, 3});
        ASSERT_NEAR(mask.MeanShownAlpha(), RecountMeanAlpha(mask), 1e-6f) << "after fade " << i;
        ASSERT_EQ(mask.finishedTexels(), mask.CountFinished()) << "after fade " << i;
    }
    EXPECT_LT(mask.MeanShownAlpha(), start);
    EXPECT_TRUE(mask.Fade({40, 40, 5, 5}, 9).empty()) << "a box off the mask changes nothing";
}

}  // namespace
}  // namespace engine
