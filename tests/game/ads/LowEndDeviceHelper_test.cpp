/*
 * Checks that the helper picks one of two scene variants by the device's total memory and makes
 * the scratch brush finer or leaves it alone accordingly. The device profile is set first, then
 * the helper is wired while inactive and switched on, and the result is read after one tick.
 */
#include "game/ads/LowEndDeviceHelper.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/device/device.h"
#include "engine/scratch/scratch_surface.h"

namespace {

struct MemoryCase {
    int totalMB;
    bool lowEnd;
};

class LowEndDeviceHelperTest : public ::testing::TestWithParam<MemoryCase> {};

TEST_P(LowEndDeviceHelperTest, AtMost4096MBShowsTheLightVariantWithACoarserBrush) {
    engine::DeviceProfile profile;
    profile.totalMemoryMB = GetParam().totalMB;
    engine::Device::SetProfile(profile);
    engine::World world;
    auto* normal = world.CreateObject("Normal");
    auto* light = world.CreateObject("Light");
    // Normal starts hidden and light shown, so the 4097 MB case passes only if the helper swaps
    // both.
    normal->SetActive(false);
    auto* surface = world.CreateObject("Mud")->AddComponent<engine::ScratchSurface>();
    surface->SetBrushSize(0.5f);

    auto* helperObject = world.CreateObject("Helper");
    // Kept inactive until its fields are set, so that it does not start with null references.
    helperObject->SetActive(false);
    auto* helper = helperObject->AddComponent<LowEndDeviceHelper>();
    helper->normalVariant = normal;
    helper->lowEndVariant = light;
    helper->firstScratchSurface = surface;
    helperObject->SetActive(true);
    world.Tick(0.02);

    EXPECT_EQ(helper->isLowEndDevice, GetParam().lowEnd);
    EXPECT_EQ(light->activeSelf(), GetParam().lowEnd);
    EXPECT_EQ(normal->activeSelf(), !GetParam().lowEnd);
    EXPECT_FLOAT_EQ(surface->brushSize(), GetParam().lowEnd ? 0.125f : 0.5f);

    // Checked once: later activations leave the choice alone.
    light->SetActive(!light->activeSelf());
    helperObject->SetActive(false);
    helperObject->SetActive(true);
    EXPECT_NE(light->activeSelf(), GetParam().lowEnd);
}

// The limit is inclusive: 4096 still counts as low-end and 4097 is the first value that does not.
INSTANTIATE_TEST_SUITE_P(Bounds, LowEndDeviceHelperTest,
                         ::testing::Values(MemoryCase{4096, true}, MemoryCase{4097, false},
                                           MemoryCase{3073, true}));

}  // namespace
