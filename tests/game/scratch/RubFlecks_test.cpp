// Flecks fly from under the finger only while it clears dirt, in the dirt's own colour.
#include "game/scratch/RubFlecks.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/camera/camera.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/device/device.h"
#include "engine/input/input.h"
#include "engine/particles/particle_system.h"
#include "engine/scratch/scratch_surface.h"

namespace {

constexpr engine::Color32 kMud{120, 80, 40, 255};

TEST(RubFlecks, FlecksOfTheDirtsColourFlyFromWhereTheFingerClearsIt) {
    engine::Screen::SetSize(1080, 1920);
    engine::World world;
    engine::GameObject* cameraObject = world.CreateObject("Main Camera");
    cameraObject->SetTag("MainCamera");
    cameraObject->transform().SetPosition({0, 0, -10});
    engine::Camera* camera = cameraObject->AddComponent<engine::Camera>();
    camera->orthographicSize = 5;

    engine::GameObject* mud = world.CreateObject("Mud");
    mud->SetActive(false);
    auto* surface = mud->AddComponent<engine::ScratchSurface>();
    surface->SetSurfaceSprite(engine::Sprite::Create(
        std::make_shared<engine::Texture>(64, 64, kMud), {0.5f, 0.5f}, 32));  // 2 x 2 units
    surface->SetBrushSize(0.5f);
    auto* flecks =
        world.CreateObject("Flecks", &mud->transform())->AddComponent<engine::ParticleSystem>();
    flecks->main.playOnAwake = false;
    flecks->main.simulationSpace = engine::ParticleSimulationSpace::World;
    flecks->emission.enabled = false;
    auto* rub = mud->AddComponent<RubFlecks>();
    rub->flecks = flecks;
    mud->SetActive(true);
    surface->scratchingObject()->SetActive(true);
    world.Tick(1.0 / 60);
    EXPECT_EQ(flecks->particleCount(), 0);
    // The dirt's colour, a little lighter to a little darker.
    EXPECT_NEAR(flecks->main.startColor.a.r, (120 + 0.2f * 135) / 255.0f, 0.02f);
    EXPECT_NEAR(flecks->main.startColor.b.g, 0.75f * 80 / 255.0f, 0.02f);

    auto& input = world.Service<engine::InputSystem>();
    // A finger beside the layer clears nothing and throws nothing.
    input.Press(camera->WorldToScreenPoint({3, 3, 0}).xy());
    for (int i = 0; i < 5; ++i) world.Tick(1.0 / 60);
    EXPECT_EQ(flecks->particleCount(), 0);
    // Slid onto the mud: flecks from under it at once.
    const engine::Vec3 spot{0.5f, 0.25f, 0};
    const engine::Vec2 finger = camera->WorldToScreenPoint(spot).xy();
    input.Move(finger);
    world.Tick(1.0 / 60);
    EXPECT_EQ(flecks->particleCount(), rub->flecksPerFrame);
    EXPECT_NEAR(flecks->transform().position().x, spot.x, 1e-3f);
    EXPECT_NEAR(flecks->transform().position().y, spot.y, 1e-3f);
    input.Release(finger);
}

}  // namespace
