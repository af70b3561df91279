#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "engine/camera/camera.h"
#include "engine/device/device.h"
#include "engine/render/offscreen_target.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_renderer.h"

namespace engine::testing_render {

inline constexpr Color32 kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255},
    kYellow{255, 255, 0, 255}, kBlack{0, 0, 0, 255};

// A world drawn into a small portrait screen (160 x 320 pixels) offscreen every frame. The
// main camera at (0, 0, -10) shows 10 units of height on a black background, so one world
// unit is 32 pixels and the screen's centre is the world's origin.
class OffscreenScene : public ::testing::Test {
  protected:
    void SetUp() override {
        savedProfile_ = Device::Profile();
        Screen::SetSize(160, 320);
        world_ = std::make_unique<World>();
        target_ = std::make_unique<OffscreenTarget>(160, 320);
        ASSERT_TRUE(target_->ok());
        world_->Service<Renderer>().SetTarget(target_.get());
        mainCamera_ = MakeCamera("Main Camera", 5, 0, nullptr);
        mainCamera_->gameObject().SetTag("MainCamera");
        mainCamera_->backgroundColor = {0, 0, 0, 1};
    }
    void TearDown() override {
        world_.reset();
        target_.reset();
        Device::SetProfile(savedProfile_);
    }

    Camera* MakeCamera(const char* name, float size, int depth, Transform* parent) {
        GameObject* go = world_->CreateObject(name, parent);
        if (!parent) go->transform().SetLocalPosition({0, 0, -10});
        auto* camera = go->AddComponent<Camera>();
        camera->orthographicSize = size;
        camera->depth = depth;
        return camera;
    }

    // A solid square of `size` world units centred on its position.
    SpriteRenderer* Square(Color32 colour, Vec3 position, float size = 1,
                           const char* layer = "Default", int order = 0,
                           Transform* parent = nullptr) {
        GameObject* go = world_->CreateObject("square", parent);
        go->transform().SetLocalPosition(position);
        go->transform().SetLocalScale({size, size, 1});
        auto* sr = go->AddComponent<SpriteRenderer>();
        sr->sprite = Sprite::Create(std::make_shared<Texture>(16, 16, colour), {0.5f, 0.5f}, 16);
        sr->sortingLayerName = layer;
        sr->sortingOrder = order;
        return sr;
    }

    // One frame of 1/90 s, drawn.
    void Draw() { world_->Tick(1.0 / 90.0); }

    // The pixel where a camera shows a world point.
    Color32 Seen(const Camera& camera, Vec3 world) const {
        const Vec3 screen = camera.WorldToScreenPoint(world);
        return target_->Pixel(static_cast<int>(screen.x), static_cast<int>(screen.y));
    }

    DeviceProfile savedProfile_;
    std::unique_ptr<World> world_;
    std::unique_ptr<OffscreenTarget> target_;
    Camera* mainCamera_ = nullptr;
};

}  // namespace engine::testing_render
