// The presentation pieces with arithmetic worth checking.
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/device/device.h"
#include "engine/particles/particle_system.h"
#include "game/presentation/AdjustParticleCount.h"
#include "game/presentation/ScaleToFitScreen.h"
#include "game/tools/VibrationEffect.h"

namespace {

// Runs three pieces of presentation arithmetic on known numbers: particle budgets by device
// memory, the scale that fills the screen with a background, and the offset of a shaking machine.
// The particle test needs a ticked world and a changed device profile. The other two call the
// calculation directly.
TEST(PresentationPieces, ParticleBudgetsShrinkOnDevicesWithLittleMemory) {
    struct Case {
        int memory, maxParticles;
        float rate;
    };
    // 4096 MB is the largest size that still shrinks, 4097 the first that doesn't. Shrinking
    // leaves a sixth: 100 becomes 16, rounded down, and 30 becomes 5.
    for (const Case c :
         {Case{4096, 16, 5}, Case{2048, 16, 5}, Case{4097, 100, 30}, Case{8192, 100, 30}}) {
        engine::DeviceProfile saved = engine::Device::Profile();
        engine::Device::Profile().totalMemoryMB = c.memory;
        engine::World world;
        auto* object = world.CreateObject("Dust");
        auto* particles = object->AddComponent<engine::ParticleSystem>();
        particles->main.maxParticles = 100;
        particles->emission.rateOverTime = 30;
        object->AddComponent<AdjustParticleCount>();
        world.Tick(1.0 / 60);
        EXPECT_EQ(particles->main.maxParticles, c.maxParticles) << c.memory << " MB";
        EXPECT_FLOAT_EQ(particles->emission.rateOverTime, c.rate) << c.memory << " MB";
        // The profile is shared by the whole process, so it is put back for later tests.
        engine::Device::SetProfile(saved);
    }
    engine::DeviceProfile saved = engine::Device::Profile();
    engine::Device::Profile().totalMemoryMB = 1024;
    engine::World world;
    auto* object = world.CreateObject("Sparks");
    auto* particles = object->AddComponent<engine::ParticleSystem>();
    particles->main.maxParticles = 5;
    object->AddComponent<AdjustParticleCount>();
    world.Tick(1.0 / 60);
    // A sixth of 5 rounds down to 0, which is raised to 1.
    EXPECT_EQ(particles->main.maxParticles, 1) << "never fewer than one";
    engine::Device::SetProfile(saved);
}

TEST(PresentationPieces, ABackgroundIsStretchedOverExactlyTheScreen) {
    // 5 is half the visible height: 10 units high and, at 540 by 1080, 5 wide. Over a 2.5 by 5
    // picture that gives 2 both ways.
    EXPECT_EQ(ScaleToFitScreen::FitScale(5, {540, 1080}, {2.5f, 5}), (engine::Vec3{2, 2, 1}));
    const engine::Vec3 tablet = ScaleToFitScreen::FitScale(9.6f, {1536, 2048}, {10.8f, 19.2f});
    EXPECT_NEAR(tablet.x, 14.4f / 10.8f, 1e-5);
    EXPECT_NEAR(tablet.y, 1, 1e-5);
}

TEST(PresentationPieces, AMachineShakesAroundWhereItRests) {
    VibrationEffect shake;
    const engine::Vec3 rest{1, 2, 0};
    EXPECT_EQ(shake.ShakenPosition(rest, 0), (engine::Vec3{1, 2.1f, 0}));
    // At 0.1 the angle is 2, and the sideways swing is a tenth of the upright one.
    const engine::Vec3 later = shake.ShakenPosition(rest, 0.1f);
    EXPECT_NEAR(later.x - 1, 0.1f * std::sin(2.0f) * 0.1f, 1e-6);
    EXPECT_NEAR(later.y - 2, 0.1f * std::cos(2.0f), 1e-6);
}

}  // namespace
