/*
 * Checks how a scratchable surface turns pointer input and direct stamps into a cleared or
 * repainted mask, a reported fraction and uploaded pixels. Most tests share a fixture that builds
 * a small world, turns world points into screen points through its main camera, and queues them as
 * input. Queued input takes effect at the next tick, so a test queues, ticks, and then reads the
 * mask and progress. Direct stamps act at once and need no tick. Further groups draw with a
 * software renderer, load surfaces from JSON, and hold a cropped picture to the same results as
 * the whole one.
 */
#include "engine/scratch/scratch_surface.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/assets/template.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/device/device.h"
#include "engine/input/input.h"
#include "engine/render/draw_context.h"
#include "engine/scratch/scratch_brush.h"
#include "support/temp_assets.h"

namespace engine {
namespace {

constexpr Color32 kMud{120, 80, 40, 255};
// The one time step passed to every world tick here, so rubbing that depends on elapsed time
// behaves the same on each run.
constexpr double kFrame = 1.0 / 90;

// A 64x64 mud sprite, 32 texels per unit: 2x2 units centred on its object.
SpritePtr MudSprite(Color32 color = kMud) {
    return Sprite::Create(std::make_shared<Texture>(64, 64, color), {0.5f, 0.5f}, 32);
}

// Projects p onto the line through a and b, clamps the projection to the segment, and measures to
// that point. Beyond either end the distance is therefore to the end itself, which gives a swept
// round brush its rounded caps.
float DistanceToSegment(Vec2 p, Vec2 a, Vec2 b) {
    const Vec2 ab = b - a;
    // The floor under the squared length keeps a zero-length segment from dividing 0 by 0. With a
    // equal to b the dot product is 0, so t is 0 and the result is the distance to a.
    const float t = std::clamp(Vec2::Dot(p - a, ab) / std::max(ab.SqrLength(), 1e-9f), 0.f, 1.f);
    return Vec2::Distance(p, a + ab * t);
}

// A world with a portrait main camera and one mud surface at the origin. The brush is 0.5
// units across: a radius of 8 texels.
class ScratchWorld : public ::testing::Test {
  protected:
    // The camera needs its tag and the surface its sprite before the first tick. That tick runs
    // here, so the surface's first frame is already over when a test starts counting events or
    // frames.
    void SetUp() override {
        Screen::SetSize(1080, 1920);
        GameObject* cameraObject = world_.CreateObject("Main Camera");
        cameraObject->SetTag("MainCamera");
        cameraObject->transform().SetPosition({0, 0, -10});
        camera_ = cameraObject->AddComponent<Camera>();
        surface_ = world_.CreateObject("Mud")->AddComponent<ScratchSurface>();
        surface_->SetSurfaceSprite(MudSprite());
        surface_->SetBrushSize(0.5f);
        Frame();
    }

    void Frame() { world_.Tick(kFrame); }
    InputSystem& input() { return world_.Service<InputSystem>(); }
    // Always projects through camera_, even in a test that gives the surface another camera.
    Vec2 ScreenPoint(Vec3 world) const { return camera_->WorldToScreenPoint(world).xy(); }
    // Texel space of the Full-quality mask: the surface spans -1..1 in x and y.
    static Vec2 Texel(Vec3 world) { return {(world.x + 1) * 32, (world.y + 1) * 32}; }
    // The brush size is a diameter in world units, so it is halved and then scaled by the sprite's
    // 32 texels per unit: 0.5 gives 8 texels, 0.125 gives 2. The result is in Full-quality texels
    // and does not follow a coarser mask.
    float RadiusTexels() const { return surface_->brushSize() * 0.5f * 32; }

    // Press at the first point, one frame per further point, release at the last.
    void Drag(const std::vector<Vec3>& points) {
        // Each queued event gets its own tick, so the surface sees every point as a separate
        // frame. A single point skips the loop and becomes a press and a release in two frames.
        // The list must not be empty, because front() and back() are read unconditionally.
        input().Press(ScreenPoint(points.front()));
        Frame();
        for (size_t i = 1; i < points.size(); ++i) {
            input().Move(ScreenPoint(points[i]));
            Frame();
        }
        input().Release(ScreenPoint(points.back()));
        Frame();
    }

    // Every texel whose centre lies within `reach` texels of the segment is finished.
    void ExpectCleared(Vec3 a, Vec3 b, float reach) const {
        // Counts the misses and asserts once at the end, so a broken stroke gives one failure with
        // a total instead of one per texel. Texel centres sit at +0.5, and both ends are converted
        // to texel space so that reach is in the same unit.
        const ScratchMask& mask = surface_->mask();
        int missed = 0;
        for (int y = 0; y < mask.height(); ++y)
            for (int x = 0; x < mask.width(); ++x)
                if (DistanceToSegment({x + 0.5f, y + 0.5f}, Texel(a), Texel(b)) <= reach &&
                    !mask.IsFinished(x, y))
                    ++missed;
        EXPECT_EQ(missed, 0) << "texels left along the path";
    }
    // Counts texels still at the full value of 255. A texel that is only partly rubbed is below
    // 255 and does not count as untouched, so this is stricter than asking which texels are
    // unfinished.
    int UntouchedTexels() const {
        int untouched = 0;
        const ScratchMask& mask = surface_->mask();
        for (int y = 0; y < mask.height(); ++y)
            for (int x = 0; x < mask.width(); ++x) untouched += mask.At(x, y) == 255;
        return untouched;
    }

    World world_;
    Camera* camera_ = nullptr;
    ScratchSurface* surface_ = nullptr;
};

TEST_F(ScratchWorld, ADragThroughTheMainCameraErasesAlongItsPathOnly) {
    const Vec3 a{-0.7f, -0.5f}, b{0.7f, 0.4f};
    std::vector<Vec3> path;
    // Seven points, at 0, 1/6 and so on up to 1, make a press and six moves, so the stroke is
    // joined from several frames.
    for (int i = 0; i <= 6; ++i) path.push_back(Vec3::Lerp(a, b, i / 6.0f));
    Drag(path);

    // Only the brush's core is expected to be finished by the pass. The ring between the core and
    // the full radius may be partly rubbed, so neither this check nor the one below looks at it.
    ExpectCleared(a, b, ScratchBrush::kCoreFraction * RadiusTexels());
    const ScratchMask& mask = surface_->mask();
    // The extra texel beyond the radius allows for rounding at the brush edge. With the default
    // brush, anything more than 9 texels from the path must still be exactly 255.
    for (int y = 0; y < mask.height(); ++y)
        for (int x = 0; x < mask.width(); ++x)
            if (DistanceToSegment({x + 0.5f, y + 0.5f}, Texel(a), Texel(b)) > RadiusTexels() + 1) {
                ASSERT_EQ(mask.At(x, y), 255) << x << "," << y;
            }
    EXPECT_GT(surface_->progress(), 0.1f);
    // The fraction the surface keeps while rubbing must agree with a fresh recount of the mask, or
    // the two would drift apart over a long stroke.
    EXPECT_FLOAT_EQ(surface_->progress(), surface_->RecountProgress());
}

TEST_F(ScratchWorld, ANewTouchDoesNotJoinTheLastOne) {
    // The touches land near texels (9.6, 9.6) and (54.4, 54.4). Texel (32, 32) is about 32 texels
    // from either, far outside the 8-texel brush, so only a line wrongly drawn between the touches
    // could reach it.
    Drag({{-0.7f, -0.7f}});
    Drag({{0.7f, 0.7f}});
    // The middle between the two touches was never rubbed.
    EXPECT_EQ(surface_->mask().At(32, 32), 255);
    EXPECT_TRUE(surface_->mask().IsFinished(static_cast<int>(Texel({-0.7f, -0.7f}).x),
                                            static_cast<int>(Texel({-0.7f, -0.7f}).y)));
}

class FastDrag : public ScratchWorld, public ::testing::WithParamInterface<float> {};

TEST_P(FastDrag, OneFrameAcrossTheSurfaceLeavesNoGaps) {
    surface_->SetBrushSize(GetParam());
    const Vec3 a{-0.9f, -0.2f}, b{0.9f, 0.5f};
    Drag({a, b});  // 60 texels in a frame
    // The reach scales with the brush: 0.9, 3.6 and 7.2 texels for the three sizes. The floor of
    // half a texel matters only for a brush narrower than these.
    ExpectCleared(a, b, std::max(0.45f * RadiusTexels(), 0.5f));
}

INSTANTIATE_TEST_SUITE_P(BrushSizes, FastDrag, ::testing::Values(0.125f, 0.5f, 1.0f));

TEST_F(ScratchWorld, StampLineLeavesNoGapsEvenOutsideAFrame) {
    const Vec3 a{-1.2f, 0.9f}, b{0.95f, -0.8f};  // starts off the surface
    // No input is queued and no tick follows, so the stroke must be complete when the call
    // returns. The part of the line left of x = -1 covers no texels, and the call still reports
    // success because the rest does.
    ASSERT_TRUE(surface_->StampLine(a, b));
    ExpectCleared(a, b, 0.45f * RadiusTexels());
}

TEST_F(ScratchWorld, ProgressIsReportedInTheFrameOfTheStampAndOnlyWhenItChanges) {
    std::vector<std::pair<int64_t, float>> events;
    // The check inside the listener runs during the notification, so it proves that progress()
    // already holds the new value when listeners are called.
    surface_->onProgress.AddListener([&](float p) {
        events.emplace_back(Time::frameCount(), p);
        EXPECT_FLOAT_EQ(p, surface_->progress());
    });

    input().Press(ScreenPoint({0.2f, 0.1f}));
    Frame();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].first, Time::frameCount());
    EXPECT_GT(events[0].second, 0);

    // Holding still goes on rubbing the soft rim until nothing more clears there.
    size_t before = events.size();
    int quietFrames = 0;
    // Waits for five quiet frames in a row, since one quiet frame could fall between two changes;
    // any new event resets the count. The limit of 60 frames ends the loop if the fraction never
    // settles. After a quiet last frame, before equals the current event count, and the checks
    // below use it as their baseline.
    for (int i = 0; i < 60 && quietFrames < 5; ++i) {
        before = events.size();
        Frame();
        quietFrames = events.size() == before ? quietFrames + 1 : 0;
    }
    ASSERT_EQ(quietFrames, 5) << "the fraction kept changing under a still finger";

    // Off the surface nothing changes, so nothing is reported.
    input().Release(ScreenPoint({0.2f, 0.1f}));
    // The release and the new press are queued together and handled in one tick. The following
    // move runs along x = 3, while the surface ends at x = 1, so no part of that stroke crosses
    // it.
    input().Press(ScreenPoint({3, 3}));
    Frame();
    input().Move(ScreenPoint({3, -3}));
    Frame();
    EXPECT_EQ(events.size(), before);

    // The segment from (3, -3) enters the surface at about (0, -1) and ends inside it. However
    // many stamps that long segment takes, the frame must report exactly once.
    input().Move(ScreenPoint({-0.6f, -0.6f}));
    Frame();
    ASSERT_EQ(events.size(), before + 1);
    EXPECT_EQ(events.back().first, Time::frameCount());
    EXPECT_GT(events.back().second, events.front().second);
}

TEST_F(ScratchWorld, AnInactiveScratchingObjectStopsAllRubbing) {
    int events = 0;
    surface_->onProgress.AddListener([&](float) { ++events; });
    ASSERT_NE(surface_->scratchingObject(), nullptr);
    // The scratching object is a child of the surface's object, so it can be switched off while
    // the surface itself stays active and visible.
    EXPECT_EQ(&surface_->scratchingObject()->transform().parent()->gameObject(),
              &surface_->gameObject());

    surface_->scratchingObject()->SetActive(false);
    Drag({{-0.5f, 0}, {0.5f, 0}});
    // Unlike the input switch, an inactive scratching object blocks stamps made from code as well
    // as the pointer. The untouched count and the silent listener show that the refusal leaves no
    // trace.
    EXPECT_FALSE(surface_->StampAt({0, 0.5f}));
    EXPECT_EQ(UntouchedTexels(), 64 * 64);
    EXPECT_EQ(events, 0);
    EXPECT_EQ(surface_->progress(), 0);

    surface_->scratchingObject()->SetActive(true);
    Drag({{-0.5f, 0}, {0.5f, 0}});
    EXPECT_GT(events, 0);
}

TEST_F(ScratchWorld, TheInputSwitchStopsThePointerOnly) {
    surface_->SetInputEnabled(false);
    Drag({{-0.5f, 0}, {0.5f, 0}});
    EXPECT_EQ(UntouchedTexels(), 64 * 64);
    EXPECT_TRUE(surface_->StampAt({0, 0.5f}));  // code (the bot, a test) still may
    EXPECT_GT(surface_->progress(), 0);
}

TEST_F(ScratchWorld, SwitchingInputBackOnMidTouchStartsAFreshStroke) {
    input().Press(ScreenPoint({-0.7f, 0}));
    Frame();
    surface_->SetInputEnabled(false);  // a chore saw the touch start over the UI
    input().Move(ScreenPoint({0.7f, 0}));
    Frame();
    surface_->SetInputEnabled(true);
    // The pointer is still held at x = 0.7, so this tick rubs there without a new press. That is
    // texel 54, while texel 32 is over 22 texels away and must stay untouched. If the surface kept
    // its last position from before the switch, the stroke would start at x = -0.7 and cross the
    // middle.
    Frame();
    input().Release(ScreenPoint({0.7f, 0}));
    Frame();
    EXPECT_EQ(surface_->mask().At(32, 32), 255) << "rubbed the stretch passed while off";
    EXPECT_TRUE(surface_->mask().IsFinished(54, 32));
}

TEST_F(ScratchWorld, AnInactiveSurfaceTakesNoInput) {
    surface_->gameObject().SetActive(false);
    Drag({{-0.5f, 0}, {0.5f, 0}});
    EXPECT_FALSE(surface_->StampAt({0, 0}));
    EXPECT_EQ(UntouchedTexels(), 64 * 64);
}

TEST_F(ScratchWorld, ACameraFieldOverridesTheMainCamera) {
    // A second camera looking at the surface from 10 units to the left.
    GameObject* other = world_.CreateObject("Overlay");
    other->transform().SetPosition({-10, 0, -10});
    surface_->camera = other->AddComponent<Camera>();
    // The screen centre is the origin for the main camera but x = -10 for this one.
    input().Press({540, 960});
    Frame();
    EXPECT_EQ(surface_->progress(), 0);
    // ScreenPoint uses the main camera, where x = 10 is 10 units right of centre. The same screen
    // point seen from a camera at x = -10 is world x = 0, the middle of the surface.
    input().Move(ScreenPoint({10, 0}));  // world x = 0 through the overlay camera
    Frame();
    EXPECT_TRUE(surface_->mask().IsFinished(32, 32));
}

TEST_F(ScratchWorld, RestoreModeStartsClearAndThePaintedShareRisesFromZero) {
    surface_->SetMode(ScratchMode::Restore);
    // Progress is the clear share in both modes, so in Restore it starts at 1 and falls as paint
    // goes on. The listener stores 1 - p to get the painted share, which may stay level between
    // reports but must not drop.
    EXPECT_FLOAT_EQ(surface_->progress(), 1);  // all of it still clear
    std::vector<float> painted;
    surface_->onProgress.AddListener([&](float p) { painted.push_back(1 - p); });
    Drag({{-0.8f, -0.5f}, {0, 0}, {0.8f, 0.5f}});
    ASSERT_FALSE(painted.empty());
    EXPECT_GT(painted.front(), 0);
    EXPECT_TRUE(std::is_sorted(painted.begin(), painted.end()));
    EXPECT_EQ(surface_->displayedSprite()->sprite->texture()->GetPixel(32, 32), kMud);
    EXPECT_FLOAT_EQ(surface_->progress(), surface_->RecountProgress());
}

TEST_F(ScratchWorld, LowQualityIsTheCoarsestAndKeepsFractionsAndPlace) {
    const auto fullBounds = surface_->displayedSprite()->bounds();
    // Starts larger than any mask here so that the first comparison passes. After that each
    // quality must be strictly narrower than the one before, from 64 texels at Full down to 16 at
    // Low.
    int previousWidth = 1 << 20;
    for (ScratchQuality q : {ScratchQuality::Full, ScratchQuality::High, ScratchQuality::Medium,
                             ScratchQuality::Low}) {
        surface_->SetRenderQuality(q);
        EXPECT_LT(surface_->mask().width(), previousWidth) << QualityName(q);
        previousWidth = surface_->mask().width();
    }
    EXPECT_EQ(surface_->mask().width(), 16);
    EXPECT_EQ(surface_->mask().height(), 16);
    EXPECT_STREQ(QualityName(ScratchQuality::Low), "Low");
    EXPECT_EQ(static_cast<int>(ScratchQuality::Low), 4);

    // The picture stays where it was, the same size.
    const auto lowBounds = surface_->displayedSprite()->bounds();
    EXPECT_NEAR(lowBounds.min.x, fullBounds.min.x, 1e-4);
    EXPECT_NEAR(lowBounds.max.y, fullBounds.max.y, 1e-4);

    // The same rub clears about the same share of the surface at either quality.
    surface_->StampLine({-0.6f, 0}, {0.6f, 0.3f});
    const float low = surface_->progress();
    surface_->SetRenderQuality(ScratchQuality::Full);
    // A change of quality carries the work over, so without this reset the second stroke would run
    // over an already rubbed stripe and the comparison would prove nothing.
    surface_->Reset();
    surface_->StampLine({-0.6f, 0}, {0.6f, 0.3f});
    EXPECT_NEAR(low, surface_->progress(), 0.05);
    EXPECT_GT(low, 0.05f);
}

TEST_F(ScratchWorld, ChangingQualityOrSpriteKeepsTheWorkDone) {
    surface_->StampLine({-0.6f, 0}, {0.6f, 0});
    const float done = surface_->progress();
    surface_->SetRenderQuality(ScratchQuality::Low);  // what low-end devices get
    EXPECT_NEAR(surface_->progress(), done, 0.03);

    const Color32 paint{200, 30, 30, 255};
    surface_->SetSurfaceSprite(MudSprite(paint));  // a paint job's new colour
    EXPECT_NEAR(surface_->progress(), done, 0.03);
    // The mask is now 16 x 16. The stripe along y = 0 passes through texel (8, 8), and the corner
    // texel (0, 0) lies far from it, so one shows the new colour and the other stays clear.
    const Texture& shown = *surface_->displayedSprite()->sprite->texture();
    EXPECT_EQ(shown.GetPixel(0, 0), paint);
    EXPECT_EQ(shown.GetPixel(8, 8).a, 0);  // the rubbed stripe is still rubbed
}

TEST_F(ScratchWorld, TheBotFindsDirtUntilTheSurfaceIsClean) {
    surface_->SetBrushSize(0.25f);
    surface_->gameObject().transform().SetPosition({3, -2, 0});
    // The bounds are read after the move, so the box is in world space around (3, -2) and each
    // target can be compared with it directly.
    const auto box = surface_->bounds();
    Vec3 target;
    int stamps = 0;
    while (surface_->FindDirtyPoint(target)) {
        ASSERT_GE(target.x, box.min.x);
        ASSERT_LE(target.x, box.max.x);
        ASSERT_GE(target.y, box.min.y);
        ASSERT_LE(target.y, box.max.y);
        // Every point found must be one a stamp can improve, otherwise the loop would get the same
        // point forever. The cap of 4096 stamps, one per texel, turns such a stall into a failure.
        // The later limit of 1024 asks for more than four finished texels per stamp on average.
        ASSERT_TRUE(surface_->StampAt(target));
        ASSERT_LT(++stamps, 64 * 64);
    }
    EXPECT_FLOAT_EQ(surface_->progress(), 1);
    EXPECT_FLOAT_EQ(surface_->RecountProgress(), 1);
    EXPECT_LT(stamps, 64 * 64 / 4) << "each stamp should clear several texels";
}

TEST_F(ScratchWorld, OnlyThePartOnScreenAndClearOfTheBannerCounts) {
    std::vector<float> events;
    surface_->onProgress.AddListener([&](float p) { events.push_back(p); });
    // The banner's strip reaches the middle of the screen, where the surface's middle is.
    Screen::SetReservedBottom(960);
    Frame();
    // 960 of the 1920 screen rows are reserved, and the camera is centred on the surface, so the
    // lower 32 of the 64 texel rows drop out of the count. The tick is needed for the surface to
    // take in the new limits.
    EXPECT_EQ(surface_->mask().countedTexels(), 64 * 32);
    Vec3 target;
    int stamps = 0;
    while (surface_->FindDirtyPoint(target)) {
        ASSERT_GE(target.y, 0) << "the bot was sent under the banner";
        ASSERT_TRUE(surface_->StampAt(target));
        ASSERT_LT(++stamps, 64 * 64);
    }
    EXPECT_FLOAT_EQ(surface_->progress(), 1);
    ASSERT_FALSE(events.empty());
    EXPECT_FLOAT_EQ(events.back(), 1);

    // The camera looks lower: all of the surface is in reach, and the strip the banner hid
    // counts again.
    camera_->transform().SetPosition({0, -3, -10});
    Frame();
    EXPECT_EQ(surface_->mask().countedTexels(), 64 * 64);
    // The upper half is finished and the lower 2048 texels count again, so progress falls to about
    // a half. The margin up to 0.6 covers what the brush cleared across the boundary while working
    // near it.
    EXPECT_LT(surface_->progress(), 0.6f);
    EXPECT_FLOAT_EQ(events.back(), surface_->progress());

    // Looking away altogether does not clean it either.
    camera_->transform().SetPosition({40, 0, -10});
    Frame();
    // With the whole surface out of view there is nothing in reach to count, and that must not be
    // taken for a finished surface.
    EXPECT_LT(surface_->progress(), 0.6f);
    // The reservation is held by Screen, not by world_, and SetUp sets only the size, so it has to
    // be put back for the tests that follow.
    Screen::SetReservedBottom(0);
}

TEST_F(ScratchWorld, TheDisplayedRendererIsTheOneOnTheObject) {
    SpriteRenderer* shown = surface_->displayedSprite();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown, surface_->gameObject().GetComponent<SpriteRenderer>());
    EXPECT_EQ(surface_->gameObject().GetComponents<SpriteRenderer>().size(), 1u);
    EXPECT_EQ(shown->sprite->texture(), surface_->mask().display());
}

TEST(ScratchSurfaceSetup, ASurfaceWithoutASpriteSaysSoAndTakesNoInput) {
    World world;
    LogCapture log;
    ScratchSurface* surface = world.CreateObject("Moss")->AddComponent<ScratchSurface>();
    // The warning is expected after the first tick, and the log capture must already exist by
    // then. With no sprite there is no surface to rub, so stamps and searches return false and
    // progress reads 0 instead of failing.
    world.Tick(kFrame);
    EXPECT_TRUE(log.ContainsLevel(LogLevel::Warning, "'Moss' has no surface sprite"));
    EXPECT_FALSE(surface->StampAt({0, 0}));
    EXPECT_EQ(surface->progress(), 0);
    Vec3 ignored;
    EXPECT_FALSE(surface->FindDirtyPoint(ignored));
}

// Software drawing on an RGBA surface, to see exactly what is uploaded and shown.
class ScratchDrawing : public ScratchWorld {
  protected:
    void SetUp() override {
        ScratchWorld::SetUp();
        target_ = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
        renderer_ = SDL_CreateSoftwareRenderer(target_);
        ASSERT_NE(renderer_, nullptr) << SDL_GetError();
    }
    // world_ is a member of the fixture and outlives this function, so the textures must forget
    // the renderer while its pointer is still valid. The surface goes last because the software
    // renderer draws into its pixels.
    void TearDown() override {
        Texture::ForgetRenderer(renderer_);
        SDL_DestroyRenderer(renderer_);
        SDL_FreeSurface(target_);
    }
    // 32 pixels per unit, world origin at the centre of the target, y up.
    void Draw() {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        // Pixel x is 32 + 32x and pixel y is 32 - 32y, because rows run downward in the target.
        // World (0.25, -0.25) therefore appears at pixel (40, 40), although its mask texel is (40,
        // 24).
        Mat4 toPixels;
        toPixels.m[0][0] = 32;
        toPixels.m[1][1] = -32;
        toPixels.m[3][0] = 32;
        toPixels.m[3][1] = 32;
        DrawContext context(renderer_, toPixels, nullptr);
        surface_->displayedSprite()->Draw(context);
    }
    // The pixel showing world point p.
    Color32 At(Vec2 p) const {
        const int x = static_cast<int>(32 + p.x * 32), y = static_cast<int>(32 - p.y * 32);
        // The pitch is in bytes and may include padding, so rows are stepped on a byte pointer.
        // RGBA32 names a byte order, so the four channels can be read in sequence on any platform.
        const auto* row = static_cast<const uint8_t*>(target_->pixels) + y * target_->pitch;
        return {row[x * 4], row[x * 4 + 1], row[x * 4 + 2], row[x * 4 + 3]};
    }

    SDL_Surface* target_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
};

TEST_F(ScratchDrawing, OnlyTheStampedRectangleIsUploaded) {
    Draw();
    const Texture& shown = *surface_->mask().display();
    EXPECT_EQ(shown.uploadStats().texelsSent, 64 * 64);
    EXPECT_EQ(At({0.5f, 0.5f}), kMud);

    const int64_t before = shown.uploadStats().texelsSent;
    ASSERT_TRUE(surface_->StampAt({0.25f, -0.25f}));  // texel (40, 24), radius 8
    Draw();
    const PixelRect sent = shown.uploadStats().lastRect;
    // The total sent since the stamp equals the area of the last rectangle, so there was exactly
    // that one upload. A radius of 8 spans 16 texels, and the limit of 17 leaves one for rounding.
    EXPECT_EQ(shown.uploadStats().texelsSent - before, int64_t(sent.width) * sent.height);
    EXPECT_LE(sent.width, 17);
    EXPECT_LE(sent.height, 17);
    EXPECT_TRUE(sent.x <= 40 && 40 < sent.x + sent.width && sent.y <= 24 &&
                24 < sent.y + sent.height);
    EXPECT_EQ(At({0.25f, -0.25f}), (Color32{0, 0, 0, 255}));  // rubbed through
    EXPECT_EQ(At({-0.5f, 0.5f}), kMud);

    Draw();  // nothing new: nothing sent
    EXPECT_EQ(shown.uploadStats().texelsSent - before, int64_t(sent.width) * sent.height);
}

TEST_F(ScratchDrawing, TheGameFadesAndHidesTheSurfaceThroughItsRenderer) {
    surface_->displayedSprite()->color.a = 0.5f;
    Draw();
    const Color32 half = At({0.5f, 0.5f});
    // Mud at half alpha over the black background gives a red of 120 / 2 = 60, with 2 levels
    // allowed for blending and rounding.
    EXPECT_NEAR(half.r, kMud.r / 2, 2);
    surface_->displayedSprite()->SetEnabled(false);
    EXPECT_FALSE(surface_->displayedSprite()->isActiveAndEnabled());
}

// A component that records the fractions an asset call hands it.
class ProgressSink : public Component {
    ENGINE_COMPONENT(ProgressSink, "Test.ProgressSink")
    std::vector<float> values;
    int pings = 0;
    void Record(float value) { values.push_back(value); }
    void Ping() { ++pings; }
};

void ProgressSink::Bind(ClassBuilder<ProgressSink>& c) {
    // These strings are the names that an asset's "method" entries must use to reach the two
    // functions.
    c.Method("Record", &ProgressSink::Record).Method("Ping", &ProgressSink::Ping);
}

// Returns void because the ASSERT macros leave the function with a plain return.
void WritePng(const std::filesystem::path& file, int size, Color32 color) {
    std::filesystem::create_directories(file.parent_path());
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, color.r, color.g, color.b, color.a));
    ASSERT_EQ(IMG_SavePNG(s, file.string().c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(s);
}

TEST(ScratchSurfaceAsset, AStageDeclaresASurfaceWithItsRendererAndProgressCalls) {
    testing_support::TempAssets assets;
    WritePng(assets.root() / "art/test/scratch_paint.png", 64, kMud);
    Sprite::ClearCache();
    // The calls on object 1 name object 2, which comes later in the list, so targets must be
    // resolved once all objects are known. The renderer is also listed after the surface, which
    // must use that one, with its sorting order of 3, rather than add its own.
    const nlohmann::json doc = nlohmann::json::parse(R"({"objects": [
        {"id": 1, "name": "Wall paint", "components": [
            {"type": "ScratchSurface", "fields": {
                "surfaceSprite": {"name": "art/test/scratch_paint", "pixelsPerUnit": 32},
                "mode": "Restore", "renderQuality": "Low", "brushSize": 0.25,
                "onProgress": [
                    {"target": {"object": 2, "component": "Test.ProgressSink"}, "method": "Record"},
                    {"target": {"object": 2, "component": "Test.ProgressSink"}, "method": "Ping"},
                    {"target": {"object": 2, "component": "Test.ProgressSink"}, "method": "Record",
                     "arg": 7}]}},
            {"type": "SpriteRenderer", "fields": {"sortingOrder": 3}}]},
        {"id": 2, "name": "Sink", "components": [{"type": "Test.ProgressSink"}]}]})");
    std::string error;
    auto stage = Template::FromJson("stages/wall.json", doc, nullptr, error);
    ASSERT_TRUE(stage) << error;

    World world;
    std::vector<GameObject*> roots = stage->InstantiateAll(world);
    auto* surface = roots[0]->GetComponent<ScratchSurface>();
    auto* sink = roots[1]->GetComponent<ProgressSink>();
    ASSERT_TRUE(surface && sink);
    EXPECT_EQ(surface->mode(), ScratchMode::Restore);
    EXPECT_EQ(surface->renderQuality(), ScratchQuality::Low);
    EXPECT_EQ(surface->mask().width(), 16);
    EXPECT_EQ(surface->displayedSprite()->sortingOrder, 3);
    EXPECT_EQ(surface->displayedSprite()->sprite->texture(), surface->mask().display());

    std::vector<float> fromCode;
    surface->onProgress.AddListener([&](float p) { fromCode.push_back(p); });
    // One stamp runs the three asset calls in order: Record with the fraction, Ping, then Record
    // with its fixed 7. That leaves two recorded values and one ping. The world is never ticked,
    // so a surface from a template must be ready as soon as it is instantiated.
    ASSERT_TRUE(surface->StampAt({0, 0}));
    // Asset calls first, in order; a number method without an argument gets the fraction.
    ASSERT_EQ(sink->values.size(), 2u);
    EXPECT_FLOAT_EQ(sink->values[0], surface->progress());
    EXPECT_FLOAT_EQ(sink->values[1], 7);
    EXPECT_EQ(sink->pings, 1);
    ASSERT_EQ(fromCode.size(), 1u);
    EXPECT_LT(fromCode[0], 1);
}

TEST(ScratchSurfaceAsset, ABadModeOrCallIsRefusedWithItsPath) {
    // Wraps the given fields in the smallest stage that can hold them and returns the loader's
    // message. If the stage loaded without complaint the message would stay empty, the search
    // would find nothing, and the test would fail.
    auto check = [](const char* fields) {
        const std::string text =
            std::string(R"({"objects": [{"id": 1, "components": [{"type": "ScratchSurface",
                "fields": )") +
            fields + "}]}]}";
        std::string error;
        Template::FromJson("stages/bad.json", nlohmann::json::parse(text), nullptr, error);
        return error;
    };
    EXPECT_NE(check(R"({"mode": "Sideways"})").find("mode"), std::string::npos);
    // Qualities are given by name in assets, so the number 4 is refused even though it is the
    // value behind Low.
    EXPECT_NE(check(R"({"renderQuality": 4})").find("renderQuality"), std::string::npos);
    EXPECT_NE(
        check(R"({"onProgress": [{"target": {"object": 1}, "method": "Nope"}]})").find("Nope"),
        std::string::npos);
}

}  // namespace
}  // namespace engine

// Stands outside the namespaces, which are closed above and reopened below for it. ProgressSink
// sits in an unnamed namespace inside engine, so the qualified name still finds it within this
// source file.
ENGINE_REGISTER(engine::ProgressSink)

namespace engine {
namespace {

// A 131 x 97 picture (sides no quality divides evenly) with a soft-edged splat in one corner
// and see-through texels elsewhere, and the same picture kept as the art bake keeps it: only
// the box round the splat, placed in the whole frame.
struct SplatPictures {
    SpritePtr whole, kept;
};
SplatPictures Splat() {
    constexpr int kW = 131, kH = 97;
    constexpr PixelRect kBox{70, 9, 45, 38};  // one see-through texel round the splat
    auto whole = std::make_shared<Texture>(kW, kH);
    // Fills 43 x 36 texels and leaves the one-texel margin of the box empty. The alpha pattern
    // runs through every kind of value and also leaves holes: at (80, 16) it is (560 + 208) % 256
    // = 0. The colour products stay below 256, so the casts lose nothing.
    for (int y = kBox.y + 1; y < kBox.y + kBox.height - 1; ++y)
        for (int x = kBox.x + 1; x < kBox.x + kBox.width - 1; ++x)
            whole->SetPixel(x, y,
                            {static_cast<uint8_t>(x * 2), static_cast<uint8_t>(y * 2), 40,
                             static_cast<uint8_t>((x * 7 + y * 13) % 256)});
    auto kept = std::make_shared<Texture>(kBox.width, kBox.height);
    for (int y = 0; y < kBox.height; ++y)
        for (int x = 0; x < kBox.width; ++x)
            kept->SetPixel(x, y, whole->GetPixel(kBox.x + x, kBox.y + y));
    // Both sprites get the same pivot and scale. The pivot refers to the whole 131 x 97 frame, and
    // the frame record tells where the box lies in it, so the two pictures line up in the world.
    return {std::make_shared<Sprite>(whole, whole->bounds(), Vec2{0.3f, 0.6f}, 40),
            std::make_shared<Sprite>(kept, kept->bounds(), Vec2{0.3f, 0.6f}, 40, "kept",
                                     PictureFrame{kW, kH, kBox})};
}

// Everything the game reads of a surface after the same rubbing, for a kept picture and the
// whole one alike: progress, the counts, what is still seen, where the bot finds dirt.
TEST(ScratchSurfaceOnAKeptPart, RubsCountsAndFindsAsTheWholePictureDoes) {
    const SplatPictures pictures = Splat();
    for (ScratchMode mode : {ScratchMode::Erase, ScratchMode::Restore})
        for (ScratchQuality quality : {ScratchQuality::Full, ScratchQuality::High,
                                       ScratchQuality::Medium, ScratchQuality::Low}) {
            SCOPED_TRACE(std::string(mode == ScratchMode::Erase ? "Erase " : "Restore ") +
                         QualityName(quality));
            World world;
            ScratchSurface* surfaces[2];
            // The two surfaces share position, mode, quality and brush and differ only in their
            // picture, so any difference in results comes from the cropping.
            for (int i = 0; i < 2; ++i) {
                surfaces[i] = world.CreateObject("Splat")->AddComponent<ScratchSurface>();
                surfaces[i]->transform().SetPosition({0.4f, -0.2f, 0});
                surfaces[i]->SetMode(mode);
                surfaces[i]->SetRenderQuality(quality);
                surfaces[i]->SetBrushSize(0.3f);
                surfaces[i]->SetSurfaceSprite(i == 0 ? pictures.whole : pictures.kept);
            }
            world.Tick(kFrame);
            ScratchSurface& whole = *surfaces[0];
            ScratchSurface& kept = *surfaces[1];
            // Makes sure the kept picture really works on a smaller mask, since otherwise the
            // comparison would be trivial. The pictures themselves are 45 x 38 = 1710 and 131 x 97
            // = 12707 texels.
            EXPECT_LT(kept.mask().width() * kept.mask().height(),
                      whole.mask().width() * whole.mask().height() / 2);
            // The fractions are compared exactly, with no tolerance, so both surfaces must reach
            // them from the same counts. A failed ASSERT in here leaves only this lambda, and the
            // remaining steps of the test still run.
            auto same = [&](const char* after) {
                SCOPED_TRACE(after);
                EXPECT_EQ(kept.mask().countedTexels(), whole.mask().countedTexels());
                EXPECT_EQ(kept.mask().finishedTexels(), whole.mask().finishedTexels());
                EXPECT_EQ(kept.progress(), whole.progress());
                EXPECT_EQ(kept.MeanShownAlpha(), whole.MeanShownAlpha());
                Vec3 a, b, aEnd, bEnd;
                const bool dirtyA = whole.FindDirtyPoint(a, &aEnd);
                ASSERT_EQ(kept.FindDirtyPoint(b, &bEnd), dirtyA);
                if (dirtyA) {
                    EXPECT_EQ(a, b);
                    EXPECT_EQ(aEnd, bEnd);
                }
            };
            same("nothing");
            for (ScratchSurface* s : surfaces) {
                // Across the splat, along its edge, and starting off the picture.
                s->StampLine({0.6f, -0.5f, 0}, {1.3f, 0.0f, 0});
                s->StampLine({-1.2f, -0.9f, 0}, {0.9f, -0.75f, 0});
                s->FadeBox({0.9f, -0.6f, 0}, {1.2f, -0.3f, 0}, 40);
            }
            same("rubbing");
            // The bot's way: what it finds, it rubs, until nothing is left.
            for (int step = 0; step < 400; ++step) {
                Vec3 target;
                // The target is found on the whole picture and stamped on both surfaces, so they
                // receive identical input even if their own searches were to differ. The step
                // limit bounds the loop for every mode and quality.
                if (!whole.FindDirtyPoint(target)) break;
                whole.StampAt(target);
                kept.StampAt(target);
            }
            same("the bot");
            // A sprite swapped mid-work keeps the work, kept or whole.
            whole.SetSurfaceSprite(pictures.kept);
            kept.SetSurfaceSprite(pictures.whole);
            same("swapped");
        }
}

}  // namespace
}  // namespace engine
