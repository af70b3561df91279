// Every stage of the game, built from its real asset on the phone and on the tablet, and put
// through every framing of every task: the close-up's art covers what the camera shows, every
// button the player can press is on screen and clear of the banner, every rubbed layer lies
// in reach in one of its chore's framings, and the two cameras split the layers between them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/assets/asset_paths.h"
#include "engine/assets/resources.h"
#include "engine/camera/camera.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/device/device.h"
#include "engine/physics/collider2d.h"
#include "engine/prefs/prefs_store.h"
#include "engine/render/culling_mask.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scratch/scratch_surface.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "game/ads/BannerStrip.h"
#include "game/flow/CameraView.h"
#include "game/flow/Stage.h"
#include "game/flow/Task.h"
#include "game/presentation/TapOnCollider.h"

namespace {

using engine::GameObject;
using engine::Rect;
using engine::Vec2;
using engine::Vec3;

// Sizes are in pixels, upright. The name only goes into failure messages; the engine itself
// decides from the size whether the screen counts as a tablet.
struct DeviceCase {
    const char* name;
    int width, height;
};
// Height over width is 1.78 for the phone and 1.33 for the tablet, so the pair reaches both the
// phone and the tablet framing of a view.
constexpr DeviceCase kDevices[] = {{"phone", 1080, 1920}, {"tablet", 1536, 2048}};
// The share of a rubbed layer that one of its chore's framings must show clear of the banner.
constexpr float kInReach = 0.95f;

// Every stage asset in the asset folders, by resource name.
std::vector<std::string> StageNames() {
    // The set sorts the names and drops repeats, so a stage present under two roots gives one test
    // and the test names stay unique, as gtest demands.
    std::set<std::string> names;
    for (const auto& root : engine::AssetPaths::Roots()) {
        // With the error code overload, a root that has no stages folder yields an empty listing
        // instead of an exception while the tests are being registered.
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(root / "stages", ec))
            if (entry.path().extension() == ".json")
                names.insert("stages/" + entry.path().stem().string());
    }
    return {names.begin(), names.end()};
}

// Visits the object first and then its children, depth first. Inactive objects are visited too, so
// a caller that cares about activity has to test it in `visit`.
template <typename F>
void ForEachObject(GameObject& object, const F& visit) {
    visit(object);
    for (engine::Transform* child : object.transform().children())
        ForEachObject(child->gameObject(), visit);
}

// An object shows only when its whole chain of parents is active, hence the climb to the root.
// Siblings and children keep the flags they had.
void ActivateWithParents(GameObject& object) {
    for (engine::Transform* t = &object.transform(); t; t = t->parent())
        t->gameObject().SetActive(true);
}

// The renderer's sprite is solid (at least half opaque) at a world point.
bool SolidAt(const engine::SpriteRenderer& renderer, Vec2 world) {
    // The world point is taken into the sprite's local space, turned into a share of its width and
    // height, and looked up as a texel. A missing sprite, a missing texture or a tint under half
    // alpha counts as not solid.
    const engine::Sprite* sprite = renderer.sprite.get();
    const engine::Texture* texture = sprite ? sprite->texture().get() : nullptr;
    if (!texture || renderer.color.a < 0.5f) return false;
    const Vec3 local = renderer.transform().InverseTransformPoint({world.x, world.y, 0});
    // u and v run from 0 at the sprite's lower local corner to 1 at the opposite one. With a left
    // edge at -2 and a width of 4, a local x of 1 gives u = 0.75.
    float u = (local.x - sprite->minLocal().x) / sprite->size().x;
    float v = (local.y - sprite->minLocal().y) / sprite->size().y;
    if (u < 0 || u >= 1 || v < 0 || v >= 1) return false;
    // A flipped picture is mirrored inside the same rectangle, so the lookup is mirrored as well:
    // u = 0.25 in a frame 400 wide reads column 300 instead of 100.
    if (renderer.flipX) u = 1 - u;
    if (renderer.flipY) v = 1 - v;
    const engine::PictureFrame& r = sprite->frame();
    return sprite->PictureTexel(static_cast<int>(u * r.width), static_cast<int>(v * r.height)).a >=
           128;
}

// Points every `step` across a rectangle, cell centres, so its edges are sampled too.
std::vector<Vec2> SamplePoints(const Rect& rect, float step) {
    std::vector<Vec2> points;
    // Rounding up keeps the spacing at or below `step`: a width of 10 with a step of 3 gives four
    // columns 2.5 apart, at 1.25, 3.75, 6.25 and 8.75. The floor of one keeps a point even for an
    // empty rectangle.
    const int nx = std::max(1, static_cast<int>(std::ceil(rect.width / step)));
    const int ny = std::max(1, static_cast<int>(std::ceil(rect.height / step)));
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i)
            points.push_back(
                {rect.x + (i + 0.5f) * rect.width / nx, rect.y + (j + 0.5f) * rect.height / ny});
    return points;
}

std::string Describe(const Rect& r) {
    std::ostringstream out;
    // Three significant digits, not three decimals: 12.345 prints as 12.3, and a pixel edge at
    // 1080 as 1.08e+03.
    out.precision(3);
    out << "x " << r.x << ".." << r.xMax() << ", y " << r.y << ".." << r.yMax();
    return out.str();
}

std::string Describe(const CameraView::Framing& f) {
    std::ostringstream out;
    out.precision(3);
    out << "(" << f.position.x << ", " << f.position.y << ") size " << f.size;
    return out.str();
}

// The parameter is a stage's resource name. The tests go through OnEachDevice where the screen
// matters; the static helpers below pick the view to show, gather its art and turn a framing into
// world rectangles.
class StageFramings : public ::testing::TestWithParam<std::string> {
  protected:
    void SetUp() override {
        // The screen size is global and OnEachDevice changes it, so the profile is kept here and
        // put back in TearDown for whatever test runs next.
        saved_ = engine::Device::Profile();
        engine::Prefs::Use(store_.get());
    }
    void TearDown() override {
        // The store belongs to the fixture and dies with it, so the global pointer has to let go
        // of it first.
        engine::Prefs::Use(nullptr);
        engine::Device::SetProfile(saved_);
    }

    // Builds the stage as the level does, on each screen in turn, and runs `check` on it.
    template <typename F>
    void OnEachDevice(const F& check) {
        // The world lives for one pass of the loop, so the two devices share no objects, and
        // `root` and `stage` are valid only inside `check`. A fatal assertion in `check` leaves
        // only that call; the next device still runs.
        for (const DeviceCase& device : kDevices) {
            engine::World world;
            // The size and the banner's strip are set before the stage is built, so code that
            // reads the screen while loading already sees this device.
            engine::Screen::SetSize(device.width, device.height);
            BannerStrip::Reserve();
            GameObject* root = engine::Instantiate(GetParam());
            Stage* stage = root ? root->GetComponent<Stage>() : nullptr;
            if (!stage) {
                ADD_FAILURE() << GetParam() << " did not load as a stage";
                return;
            }
            check(device, *root, *stage);
        }
    }

    std::string Where(const DeviceCase& device, const std::string& what) const {
        return GetParam() + " on the " + device.name + ": " + what;
    }

    // The view a task plays in: its object group, else the step view that holds it.
    static GameObject* ViewOf(const Stage& stage, Task& task) {
        // The group wins over the step views. The activity view is tried before the main one, so a
        // task that sits under both gets the activity view. A task under neither falls back to the
        // main view, which can be null if the stage has none.
        if (GameObject* group = task.parentObject.Get()) return group;
        for (GameObject* view : {stage.ActivityStepView.Get(), stage.MainStepView.Get()})
            if (view && task.transform().IsChildOf(&view->transform())) return view;
        return stage.MainStepView.Get();
    }

    // For an object group, neither step view equals `view`, so both are switched off first and the
    // one that holds the group comes back with its parents. In the reverse order the group would
    // end up hidden.
    static void ShowOnly(const Stage& stage, GameObject* view) {
        for (GameObject* step : {stage.MainStepView.Get(), stage.ActivityStepView.Get()})
            if (step) step->SetActive(step == view);
        if (view) ActivateWithParents(*view);
    }

    // The close-up's art: the pictures on the background layer of the view shown, plain
    // fills (the UI's white square) left out.
    static std::vector<engine::SpriteRenderer*> ArtOf(GameObject& view) {
        // Only active, enabled renderers count, so the result depends on ShowOnly having been
        // called for this view beforehand.
        std::vector<engine::SpriteRenderer*> art;
        ForEachObject(view, [&](GameObject& object) {
            auto* renderer = object.GetComponent<engine::SpriteRenderer>();
            if (!renderer || !renderer->isActiveAndEnabled() || !renderer->sprite) return;
            if (renderer->sortingLayerName != "Background") return;
            if (renderer->sprite->name().starts_with("art/ui/")) return;
            art.push_back(renderer);
        });
        return art;
    }

    static Rect BoundsOf(const std::vector<engine::SpriteRenderer*>& art) {
        Rect bounds;
        for (size_t i = 0; i < art.size(); ++i) {
            const auto b = art[i]->bounds();
            const Rect r = Rect::MinMax(b.min.xy(), b.max.xy());
            // The first picture replaces the default rectangle instead of being merged with it;
            // otherwise the origin would be pulled into the bounds of art that lies elsewhere.
            bounds = i == 0 ? r
                            : Rect::MinMax({std::min(bounds.x, r.x), std::min(bounds.y, r.y)},
                                           {std::max(bounds.xMax(), r.xMax()),
                                            std::max(bounds.yMax(), r.yMax())});
        }
        return bounds;
    }

    // Lays a grid of points over what the camera sees and asks for a solid picture under each one.
    // `shown` must already be the visible view. On the phone the grid is about 54 by 96 points,
    // since 1080 and 1920 are divided by 20.
    void ExpectArtCovers(const DeviceCase& device, Task& task, CameraView& view,
                         GameObject& shown) {
        const bool tablet = engine::Screen::IsTablet();
        const float aspect = float(device.width) / device.height;
        const CameraView::Framing framing = view.For(tablet);
        const Rect seen = CameraView::ViewRect(framing, aspect);
        const std::vector<engine::SpriteRenderer*> art = ArtOf(shown);
        const std::string where =
            Where(device, "task " + task.gameObject().name() + ", framing " +
                              view.gameObject().name() + " " + Describe(framing));
        ASSERT_FALSE(art.empty()) << where << ": no art on the background layer of "
                                  << shown.name();
        // One sample every 20 screen pixels.
        const float step = seen.height / device.height * 20;
        int uncovered = 0, samples = 0;
        // The corners start beyond any real coordinate on the wrong side, so the first uncovered
        // point sets both. The box they end up with is read only when the check fails.
        Vec2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
        for (Vec2 p : SamplePoints(seen, step)) {
            ++samples;
            // One solid picture per point is enough, so several pictures may cover the view
            // together without any of them filling it alone.
            if (std::any_of(art.begin(), art.end(),
                            [&](const engine::SpriteRenderer* r) { return SolidAt(*r, p); }))
                continue;
            ++uncovered;
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
        }
        const Rect artBounds = BoundsOf(art);
        EXPECT_EQ(uncovered, 0) << where << " shows beyond the art of " << shown.name() << " over "
                                << Describe(Rect::MinMax(lo, hi)) << " ("
                                << 100 * uncovered / samples << "% of the view); the view is "
                                << Describe(seen) << ", the art " << Describe(artBounds)
                                << "; a framing inside the art: "
                                << Describe(CameraView::CoverArt(framing, aspect, artBounds));
    }

    // The part of the world a framing shows on screen and clear of the banner.
    static Rect ReachOf(const CameraView::Framing& framing, float aspect) {
        // The play area's bottom and height, as shares of the screen, are applied to the world
        // rectangle. If the banner takes 192 of 1920 pixels and the view runs from y = -6 with a
        // height of 12, reach starts at -4.8 and is 10.8 high. The width is kept whole.
        const Rect seen = CameraView::ViewRect(framing, aspect);
        const Rect screen = engine::Screen::rect(), area = engine::Screen::playArea();
        return {seen.x, seen.y + seen.height * (area.y / screen.height), seen.width,
                seen.height * (area.height / screen.height)};
    }

    // The share of a rubbed layer's picture that lies in reach under a framing.
    static float ShareInReach(engine::ScratchSurface& surface, const CameraView::Framing& framing,
                              float aspect) {
        const engine::Sprite* sprite = surface.surfaceSprite().get();
        const engine::Texture* texture = sprite ? sprite->texture().get() : nullptr;
        // A surface without a picture has nothing to rub, so it counts as fully in reach.
        if (!texture) return 1;
        const Rect reach = ReachOf(framing, aspect);
        const engine::PictureFrame& r = sprite->frame();
        int solid = 0, inReach = 0;
        // Every fourth texel in both directions is looked at, one in sixteen, which keeps large
        // layers quick to judge.
        for (int y = 0; y < r.height; y += 4)
            for (int x = 0; x < r.width; x += 4) {
                // Transparent texels are left out of both counts, so empty margins round the
                // picture neither help nor hurt the share.
                if (sprite->PictureTexel(x, y).a < 128) continue;
                ++solid;
                // The texel's centre is mapped to local space: column 50 of 100 on a sprite 2 wide
                // starting at -1 gives -1 + 0.505 * 2 = 0.01.
                const Vec2 local{sprite->minLocal().x + (x + 0.5f) / r.width * sprite->size().x,
                                 sprite->minLocal().y + (y + 0.5f) / r.height * sprite->size().y};
                const Vec3 world = surface.transform().TransformPoint({local.x, local.y, 0});
                inReach += reach.Contains(world.xy());
            }
        // A picture with no solid texel also counts as in reach, which avoids dividing by zero.
        return solid ? float(inReach) / solid : 1;
    }

    engine::DeviceProfile saved_;
    std::unique_ptr<engine::PrefsStore> store_ = engine::PrefsStore::OpenInMemory();
};

TEST_P(StageFramings, TheArtCoversEveryFramingOnPhoneAndTablet) {
    OnEachDevice([&](const DeviceCase& device, GameObject&, Stage& stage) {
        for (const auto& taskRef : stage._tasks) {
            Task* task = taskRef.Get();
            ASSERT_NE(task, nullptr);
            GameObject* shown = ViewOf(stage, *task);
            ASSERT_NE(shown, nullptr) << Where(device, "no view for " + task->gameObject().name());
            // This has to come before the framings are checked, because the art is gathered from
            // active renderers only and the previous task may have left another view showing.
            ShowOnly(stage, shown);
            for (const auto& viewRef : task->_cameraViews)
                if (CameraView* view = viewRef.Get()) ExpectArtCovers(device, *task, *view, *shown);
        }
    });
}

// Every button under `root` that can be pressed is on screen and above the banner's strip,
// laid out as it is when its canvas shows.
void ExpectButtonsClear(GameObject& root, const std::string& where) {
    const Rect screen = engine::Screen::rect(), area = engine::Screen::playArea();
    // A strip of no height would make the last check below no stricter than the screen's own edge,
    // so the test first makes sure that the banner has reserved its space.
    ASSERT_GT(area.y, 100) << where << ": the banner's strip is kept";
    std::vector<engine::Button*> buttons;
    // Hidden buttons are collected too, since they can appear later in play; those that are not
    // interactable are skipped.
    ForEachObject(root, [&](GameObject& object) {
        if (auto* button = object.GetComponent<engine::Button>(); button && button->interactable)
            buttons.push_back(button);
    });
    for (engine::Button* button : buttons) {
        // Nothing is switched off again, so the panels opened for earlier buttons stay active
        // while later ones are measured.
        ActivateWithParents(button->gameObject());
        auto* rt = button->gameObject().GetComponent<engine::RectTransform>();
        engine::Canvas* canvas = rt ? rt->rootCanvas() : nullptr;
        ASSERT_NE(canvas, nullptr)
            << where << ": " << button->gameObject().name() << " has no canvas";
        // The rectangle is read only after the layout has run, because activating the button's
        // parents may have changed what the layout has to place.
        canvas->UpdateLayout();
        const Rect r = rt->screenRect();
        const std::string what =
            where + ": button " + button->gameObject().name() + " at " + Describe(r);
        // Half a pixel is allowed for rounding. The left, right and top are held against the
        // screen, the bottom against the play area: with the banner's top at 192, a button
        // starting at 191.6 passes and one at 191.4 fails.
        EXPECT_GE(r.x, screen.x - 0.5f) << what << " runs off the left";
        EXPECT_LE(r.xMax(), screen.xMax() + 0.5f) << what << " runs off the right";
        EXPECT_LE(r.yMax(), screen.yMax() + 0.5f) << what << " runs off the top";
        EXPECT_GE(r.y, area.y - 0.5f)
            << what << " lies under the banner (its top at " << area.y << ")";
    }
}

TEST_P(StageFramings, EveryButtonIsOnScreenAndClearOfTheBanner) {
    OnEachDevice([&](const DeviceCase& device, GameObject& root, Stage&) {
        ExpectButtonsClear(root, GetParam() + " on the " + device.name);
    });
}

// The HUD is a single template and no stage, so this plain test does the fixture's preparation and
// restoring itself.
TEST(HudFraming, EveryButtonIsOnScreenAndClearOfTheBanner) {
    const engine::DeviceProfile saved = engine::Device::Profile();
    auto store = engine::PrefsStore::OpenInMemory();
    engine::Prefs::Use(store.get());
    for (const DeviceCase& device : kDevices) {
        engine::World world;
        engine::Screen::SetSize(device.width, device.height);
        BannerStrip::Reserve();
        GameObject* hud = engine::Instantiate("templates/hud");
        ASSERT_NE(hud, nullptr);
        ExpectButtonsClear(*hud, std::string("the HUD on the ") + device.name);
    }
    engine::Prefs::Use(nullptr);
    engine::Device::SetProfile(saved);
}

TEST_P(StageFramings, EveryRubbedLayerLiesInReachInOneOfItsChoresFramings) {
    OnEachDevice([&](const DeviceCase& device, GameObject&, Stage& stage) {
        const float aspect = float(device.width) / device.height;
        for (const auto& taskRef : stage._tasks) {
            Task* task = taskRef.Get();
            if (!task) continue;
            for (const auto& surfaceRef : task->scratchSurfaces) {
                engine::ScratchSurface* surface = surfaceRef.Get();
                if (!surface) continue;
                // The best single framing counts, not the sum of them: a layer that shows one half
                // in each of two framings scores 0.5 and fails. A layer whose task has no framing
                // stays at 0.
                float best = 0;
                for (const auto& viewRef : task->_cameraViews)
                    if (CameraView* view = viewRef.Get())
                        best = std::max(
                            best,
                            ShareInReach(*surface, view->For(engine::Screen::IsTablet()), aspect));
                EXPECT_GE(best, kInReach)
                    << Where(device, "task " + task->gameObject().name() + ": at best " +
                                         std::to_string(int(best * 100)) + "% of " +
                                         surface->gameObject().name() +
                                         " is on screen and clear of the banner");
            }
        }
    });
}

// Everything a chore has the player tap (a card, a piece to take away) lies in reach, at its
// full size, in one of the chore's framings.
TEST_P(StageFramings, EveryTapTargetLiesInReachInOneOfItsTasksFramings) {
    OnEachDevice([&](const DeviceCase& device, GameObject&, Stage& stage) {
        const float aspect = float(device.width) / device.height;
        for (const auto& taskRef : stage._tasks) {
            Task* task = taskRef.Get();
            if (!task) continue;
            // The walk covers the task's own subtree, including targets that are still inactive. A
            // target needs both the box and the tap component on the same object.
            ForEachObject(task->gameObject(), [&](GameObject& object) {
                auto* box = object.GetComponent<engine::BoxCollider2D>();
                if (!box || !object.GetComponent<TapOnCollider>()) return;
                // Targets pop in from nothing: judge them at their full size.
                Vec3 scale = object.transform().lossyScale();
                // A zero on either axis replaces the whole scale by one; otherwise the target
                // would have no area to take a share of.
                if (scale.x == 0 || scale.y == 0) scale = {1, 1, 1};
                const Vec3 at = object.transform().position();
                // A mirrored object has a negative scale, and the absolute value keeps its half
                // size positive.
                const Vec2 half{std::fabs(box->size.x * scale.x) / 2,
                                std::fabs(box->size.y * scale.y) / 2};
                const Rect target{at.x - half.x, at.y - half.y, 2 * half.x, 2 * half.y};
                float best = 0;
                for (const auto& viewRef : task->_cameraViews)
                    if (CameraView* view = viewRef.Get()) {
                        const Rect inReach = ReachOf(view->For(engine::Screen::IsTablet()), aspect)
                                                 .Intersect(target);
                        // The share is by area: a target 2 by 1 with 1.8 of its width in reach
                        // scores 0.9, which is below the limit.
                        best = std::max(
                            best, inReach.width * inReach.height / (target.width * target.height));
                    }
                EXPECT_GE(best, kInReach) << Where(
                    device, "task " + task->gameObject().name() + ": at best " +
                                std::to_string(int(best * 100)) + "% of " + object.name() + " at " +
                                Describe(target) + " is on screen and clear of the banner");
            });
        }
    });
}

TEST_P(StageFramings, TheTwoCamerasSplitTheLayers) {
    engine::World world;
    GameObject* root = engine::Instantiate(GetParam());
    Stage* stage = root ? root->GetComponent<Stage>() : nullptr;
    ASSERT_NE(stage, nullptr) << GetParam() << " did not load as a stage";
    engine::Camera* main = stage->_mainCamera.Get();
    engine::Camera* overlay = stage->_overlayCamera.Get();
    ASSERT_NE(main, nullptr) << GetParam() << " has no main camera";
    // A stage with a single camera has nothing to split and passes here.
    if (!overlay) return;
    const auto* mainMask = main->gameObject().GetComponent<engine::CullingMask>();
    const auto* overlayMask = overlay->gameObject().GetComponent<engine::CullingMask>();
    ASSERT_NE(mainMask, nullptr) << GetParam()
                                 << ": the main camera draws the overlay's layers too";
    ASSERT_NE(overlayMask, nullptr) << GetParam() << ": the overlay camera redraws the whole scene";
    // An empty list stands for every layer, so it would slip through the loop below without a
    // single check.
    ASSERT_FALSE(overlayMask->layers.empty())
        << GetParam() << ": the overlay camera draws every layer";
    for (int layer : overlayMask->layers)
        EXPECT_FALSE(mainMask->Sees(layer)) << GetParam() << ": both cameras draw layer " << layer;
    // Layer 0 holds the ordinary scene: the main camera must draw it and the overlay must not, or
    // the scene would be drawn twice.
    EXPECT_TRUE(mainMask->Sees(0)) << GetParam() << ": the main camera leaves out the scene";
    EXPECT_FALSE(overlayMask->Sees(0)) << GetParam() << ": the overlay camera redraws the scene";
}

INSTANTIATE_TEST_SUITE_P(AllStages, StageFramings, ::testing::ValuesIn(StageNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             // gtest allows no slash in a test name, so the folder is cut off:
                             // "stages/garden" becomes "garden". A name without a slash stays
                             // whole, because npos + 1 wraps to 0.
                             return info.param.substr(info.param.find('/') + 1);
                         });

}  // namespace
