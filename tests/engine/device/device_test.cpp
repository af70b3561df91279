/*
 * Checks that a device profile is read from a meminfo text and from screen options, and that a
 * camera converts between screen, viewport and world points. The camera test works on the
 * process-wide profile, so it saves that first and restores it at the end.
 */
#include "engine/device/device.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/camera/camera.h"
#include "engine/core/world.h"

using namespace engine;

TEST(Device, ReadsMemoryAndScreenOptions) {
    auto path = std::filesystem::temp_directory_path() / "tidyvale-meminfo";
    // The stream is a temporary, so the file is flushed and closed by the end of this statement,
    // before it is read back.
    std::ofstream(path)
        << "MemTotal:        3900000 kB\nMemFree:  100 kB\nMemAvailable: 2048000 kB\n";
    DeviceProfile p = Device::FromSystem(path.string());
    // Kilobytes are divided by 1024 and rounded down: 3900000 / 1024 is about 3808.6.
    EXPECT_EQ(p.totalMemoryMB, 3808);
    EXPECT_EQ(Device::ReadMeminfoMB(path.string(), "MemAvailable"), 2000);
    std::filesystem::remove(path);

    // The zero sizes of the refused options are fillers and are not compared.
    const std::tuple<const char*, bool, int, int> cases[] = {
        {"phone", true, 1080, 1920}, {"tablet", true, 1536, 2048}, {"720x1280", true, 720, 1280},
        {"0x100", false, 0, 0},      {"12x", false, 0, 0},         {"100x200x", false, 0, 0},
    };
    for (const auto& [value, ok, w, h] : cases) {
        DeviceProfile profile;
        EXPECT_EQ(Device::ApplyScreenOption(profile, value), ok) << value;
        if (ok) {
            EXPECT_EQ(profile.screenWidth, w);
            EXPECT_EQ(profile.screenHeight, h);
        }
    }
}

TEST(Camera, ScreenWorldAndViewportRoundTrip) {
    DeviceProfile saved = Device::Profile();
    Screen::SetSize(1080, 1920);
    World world;
    GameObject* go = world.CreateObject("cam");
    go->SetTag("MainCamera");
    auto* cam = go->AddComponent<Camera>();
    cam->orthographicSize = 10;
    go->transform().SetPosition({3, 4, -10});
    EXPECT_EQ(Camera::main(), cam);
    Vec3 center = cam->ScreenToWorldPoint({540, 960, 10});
    EXPECT_NEAR(center.x, 3, 1e-4f);
    EXPECT_NEAR(center.y, 4, 1e-4f);
    Vec3 topRight = cam->ScreenToWorldPoint({1080, 1920, 0});
    EXPECT_NEAR(topRight.y, 14, 1e-4f);
    // orthographicSize is half the visible height, so the top edge is 4 + 10 = 14. Half the width
    // is 10 * 1080 / 1920 = 5.625, which puts the right edge at 8.625.
    EXPECT_NEAR(topRight.x, 3 + 10 * 1080.0f / 1920.0f, 1e-4f);
    Vec3 v = cam->WorldToViewportPoint({3, 14, 0});
    EXPECT_NEAR(v.x, 0.5f, 1e-5f);
    EXPECT_NEAR(v.y, 1.0f, 1e-5f);
    Vec3 back = cam->ViewportToWorldPoint({0.25f, 0.75f, 0});
    Vec3 again = cam->WorldToViewportPoint(back);
    EXPECT_NEAR(again.x, 0.25f, 1e-5f);
    EXPECT_NEAR(again.y, 0.75f, 1e-5f);
    Screen::SetSize(1536, 2048);
    EXPECT_TRUE(Screen::IsTablet());
    Device::SetProfile(saved);
}
