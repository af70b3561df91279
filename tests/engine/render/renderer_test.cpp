#include "engine/render/renderer.h"

#include <gtest/gtest.h>

#include "engine/render/culling_mask.h"
#include "engine/render/offscreen_scene.h"
#include "engine/render/screen_drawable.h"
#include "engine/render/sorting_group.h"
#include "engine/render/sprite_renderer.h"

namespace engine {
namespace {

using namespace testing_render;
using RenderedFrame = OffscreenScene;

struct OverlapCase {
    const char* layerA;
    int orderA;
    float zA;
    const char* layerB;
    int orderB;
    float zB;
    bool aOnTop;
};

TEST_F(RenderedFrame, OverlappingSpritesDrawByLayerThenOrderThenDepth) {
    const OverlapCase cases[] = {
        {"TopSharpen", 0, 0, "Default", 50, 0, true},  // layer beats order
        {"Background", 9, 0, "Default", -9, 0, false},
        {"Picked", -5, 5, "TopSharpen", 5, -5, true},  // layer beats depth
        {"Default", 3, 0, "Default", 2, 0, true},      // then order
        {"Default", 1, 4, "Default", 2, -4, false},    // order beats depth
        {"Default", 0, -1, "Default", 0, 1, true},     // then larger z is further away
        {"Default", 0, 2, "Default", 0, 1, false},
    };
    for (const OverlapCase& c : cases) {
        // Each pair is drawn made in both orders, so creation order cannot be what decides,
        // and both as rectangle copies and as triangles.
        for (bool aFirst : {true, false}) {
            target_->SetPrefersBlits(aFirst);
            SCOPED_TRACE(std::string(c.layerA) + "/" + std::to_string(c.orderA) + " vs " +
                         c.layerB + "/" + std::to_string(c.orderB) +
                         (aFirst ? ", A made first" : ", B made first"));
            std::vector<GameObject*> made;
            auto makeA = [&] {
                made.push_back(&Square(kRed, {0, 0, c.zA}, 2, c.layerA, c.orderA)->gameObject());
            };
            auto makeB = [&] {
                made.push_back(
                    &Square(kGreen, {0.5f, 0.5f, c.zB}, 2, c.layerB, c.orderB)->gameObject());
            };
            if (aFirst) {
                makeA();
                makeB();
            } else {
                makeB();
                makeA();
            }
            Draw();
            EXPECT_EQ(Seen(*mainCamera_, {0.25f, 0.25f, 0}), c.aOnTop ? kRed : kGreen);
            EXPECT_EQ(Seen(*mainCamera_, {-0.75f, -0.75f, 0}), kRed);  // only A
            EXPECT_EQ(Seen(*mainCamera_, {1.25f, 1.25f, 0}), kGreen);  // only B
            for (GameObject* go : made) world_->Destroy(go);
            world_->Tick(0);
        }
    }
}

TEST_F(RenderedFrame, SpritesLandWhereTheCameraProjectsThem) {
    // A moved, turned camera drawing into the upper right quarter of the screen.
    mainCamera_->transform().SetLocalPosition({3, -2, -10});
    mainCamera_->transform().SetLocalEulerAngles({0, 0, 30});
    mainCamera_->viewportX = 0.5f;
    mainCamera_->viewportY = 0.5f;
    mainCamera_->viewportWidth = 0.5f;
    mainCamera_->viewportHeight = 0.5f;
    mainCamera_->backgroundColor = {0, 0, 1, 1};
    const Vec3 points[] = {{3, -2, 0}, {4, -1, 0}, {2.2f, -3.1f, 0}};
    for (const Vec3& p : points) Square(kYellow, p, 0.3f);
    for (bool blits : {true, false}) {
        target_->SetPrefersBlits(blits);
        Draw();
        for (const Vec3& p : points) {
            SCOPED_TRACE(std::to_string(p.x) + ", " + std::to_string(p.y) +
                         (blits ? " blits" : " triangles"));
            EXPECT_EQ(Seen(*mainCamera_, p), kYellow);
        }
    }
    for (const Vec3& p : points) {
        // The renderer's matrix agrees with the camera's own projection.
        const Vec3 screen = mainCamera_->WorldToScreenPoint(p);
        const Vec3 pixel = Renderer::WorldToTarget(*mainCamera_, 160, 320).MultiplyPoint(p);
        EXPECT_NEAR(pixel.x, screen.x, 1e-3);
        EXPECT_NEAR(pixel.y, 320 - screen.y, 1e-3);
    }
    EXPECT_EQ(Seen(*mainCamera_, {3.5f, -2, 0}), kBlue);  // background inside the viewport
    EXPECT_EQ(target_->Pixel(40, 80), kBlack);            // outside it nothing is drawn
    // A screen point the camera turns back into the world hits the same sprite.
    const Vec3 back = mainCamera_->ScreenToWorldPoint(mainCamera_->WorldToScreenPoint(points[1]));
    EXPECT_NEAR(back.x, 4, 1e-3);
    EXPECT_NEAR(back.y, -1, 1e-3);
}

TEST_F(RenderedFrame, TheOverlayCameraDrawsItsLayerOverTheMainCameraWithoutClearing) {
    constexpr int kToolLayer = 8;
    mainCamera_->backgroundColor = {0, 0, 1, 1};
    mainCamera_->gameObject().AddComponent<CullingMask>()->excludeLayers = {kToolLayer};
    // Made before anything else draws and zoomed in twice as far: depth alone puts it on top.
    Camera* overlay = MakeCamera("Overlay Camera", 2.5f, 1, &mainCamera_->transform());
    overlay->clearColor = false;
    overlay->gameObject().AddComponent<CullingMask>()->layers = {kToolLayer};

    Square(kGreen, {1, 1, 0}, 4);  // the scenery, world -1..3 both ways
    SpriteRenderer* tool = Square(kRed, {0.5f, 0.5f, 0}, 0.5f, "Background", -10);
    tool->gameObject().SetLayer(kToolLayer);
    SpriteRenderer* farTool = Square(kRed, {-2, -3, 0}, 0.5f);  // outside the overlay's view
    farTool->gameObject().SetLayer(kToolLayer);
    Draw();

    // The tool shows in the overlay's framing, over scenery it would sort below.
    EXPECT_EQ(Seen(*overlay, {0.5f, 0.5f, 0}), kRed);
    EXPECT_EQ(Seen(*mainCamera_, {0.3f, 0.3f, 0}), kGreen);
    EXPECT_EQ(Seen(*mainCamera_, {-2, -3, 0}), kBlue);  // the main camera leaves tools out
    EXPECT_EQ(Seen(*mainCamera_, {-2, 3, 0}), kBlue);   // and the overlay did not clear
    EXPECT_EQ(world_->Service<Renderer>().lastFrame().cameras, 2);

    // Without its mask the overlay draws the scenery too, zoomed, over the main picture.
    const Vec3 edge{-0.9f, 0.5f, 0};
    EXPECT_EQ(Seen(*overlay, edge), kBlue);
    world_->Destroy(overlay->gameObject().GetComponent<CullingMask>());
    world_->Tick(0);
    Draw();
    EXPECT_EQ(Seen(*overlay, edge), kGreen);
}

TEST_F(RenderedFrame, InactiveAndDisabledThingsAreNotDrawn) {
    SpriteRenderer* hidden = Square(kRed, {-1, 0, 0});
    hidden->gameObject().SetActive(false);
    SpriteRenderer* disabled = Square(kRed, {1, 0, 0});
    disabled->SetEnabled(false);
    GameObject* parent = world_->CreateObject("parent");
    Square(kRed, {0, 2, 0}, 1, "Default", 0, &parent->transform());
    parent->SetActive(false);
    Square(kGreen, {0, -2, 0});
    Draw();
    EXPECT_EQ(Seen(*mainCamera_, {-1, 0, 0}), kBlack);
    EXPECT_EQ(Seen(*mainCamera_, {1, 0, 0}), kBlack);
    EXPECT_EQ(Seen(*mainCamera_, {0, 2, 0}), kBlack);
    EXPECT_EQ(Seen(*mainCamera_, {0, -2, 0}), kGreen);

    mainCamera_->SetEnabled(false);
    Draw();
    EXPECT_EQ(Seen(*mainCamera_, {0, -2, 0}), kBlack);
    EXPECT_EQ(world_->Service<Renderer>().lastFrame().cameras, 0);
}

TEST_F(RenderedFrame, ASortingGroupSortsItsDrawablesAsOnePiece) {
    GameObject* lifted = world_->CreateObject("lifted");
    auto* group = lifted->AddComponent<SortingGroup>();
    group->sortingOrder = 5;
    // Inside the group the orders are tiny, yet the group's order 5 beats the loose order 3.
    Square(kRed, {0, 0, 0}, 2, "Default", -100, &lifted->transform());
    Square(kYellow, {0.5f, 0, 0}, 1, "Background", -200, &lifted->transform());
    Square(kGreen, {0, 0.5f, 0}, 2, "Default", 3);
    Draw();
    EXPECT_EQ(Seen(*mainCamera_, {-0.25f, 0.25f, 0}), kRed);
    // Inside the group its members keep their own order: the Background square stays below.
    EXPECT_EQ(Seen(*mainCamera_, {0.5f, 0, 0}), kRed);

    group->sortingLayerName = "Background";
    Draw();
    EXPECT_EQ(Seen(*mainCamera_, {-0.25f, 0.25f, 0}), kGreen);
}

// Fills a rectangle of the screen, in screen pixels from the bottom left.
class ScreenPanel : public ScreenDrawable {
  public:
    ScreenPanel(int order, Vec2 center, Vec2 size, Color colour)
        : order_(order), center_(center), size_(size), colour_(colour) {}
    int screenOrder() const override { return order_; }
    void DrawScreen(DrawContext& context) override {
        EXPECT_EQ(context.camera(), nullptr);
        context.DrawQuad(nullptr, center_, size_, 0, colour_);
    }

  private:
    int order_;
    Vec2 center_, size_;
    Color colour_;
};

TEST_F(RenderedFrame, ScreenDrawablesDrawAfterTheCamerasInRisingOrder) {
    Square(kRed, {0, 0, 0}, 10, "Picked", 1000);  // covers the whole screen
    world_->CreateObject("top")->AddComponent<ScreenPanel>(7, Vec2{40, 40}, Vec2{40, 40},
                                                           Color{0, 0, 1, 1});
    world_->CreateObject("below")->AddComponent<ScreenPanel>(2, Vec2{50, 50}, Vec2{40, 40},
                                                             Color{0, 1, 0, 1});
    Draw();
    EXPECT_EQ(target_->Pixel(30, 30), kBlue);  // bottom left region, screen coordinates
    EXPECT_EQ(target_->Pixel(45, 45), kBlue);  // overlap: order 7 over order 2
    EXPECT_EQ(target_->Pixel(65, 65), kGreen);
    EXPECT_EQ(target_->Pixel(120, 250), kRed);  // the world under it
    EXPECT_EQ(world_->Service<Renderer>().lastFrame().screenDrawables, 2);
}

TEST(OffscreenTargetTest, SavesTheFrameAsAPng) {
    OffscreenTarget target(32, 24);
    ASSERT_TRUE(target.ok());
    SDL_SetRenderDrawColor(target.sdlRenderer(), 10, 200, 30, 255);
    SDL_RenderClear(target.sdlRenderer());
    // The top quarter (SDL counts rows from the top) in see-through red: the file keeps the
    // rows' order and the alpha.
    const SDL_Rect top{0, 0, 32, 6};
    SDL_SetRenderDrawColor(target.sdlRenderer(), 240, 20, 20, 128);
    SDL_RenderFillRect(target.sdlRenderer(), &top);
    const auto file = std::filesystem::temp_directory_path() / "tidyvale-target-test" / "a.png";
    std::filesystem::remove_all(file.parent_path());
    ASSERT_TRUE(target.SavePng(file));
    auto texture = Texture::LoadPng(file);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->width(), 32);
    EXPECT_EQ(texture->height(), 24);
    EXPECT_EQ(texture->GetPixel(5, 5), (Color32{10, 200, 30, 255}));
    EXPECT_EQ(texture->GetPixel(5, 22), (Color32{240, 20, 20, 128}));
    std::filesystem::remove_all(file.parent_path());
}

}  // namespace
}  // namespace engine
