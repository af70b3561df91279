/*
 * Checks the overlay that stands in for real ads on screen: which taps it takes, when a tap closes
 * the ad, and where banners are placed. A tap goes through the overlay to the network's test ad,
 * whose closing then decides whether the manager pays the reward. The first test taps the overlay
 * directly and then goes through the input system; the layout test needs no running game.
 */
#include "game/ads/TestAdOverlay.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/device/device.h"
#include "engine/input/input.h"
#include "tests/game/ads/AdsTestRig.h"

namespace {

using ads_testing::AdsRig;

constexpr int kW = 1080;
constexpr int kH = 1920;

class TestAdOverlayTest : public AdsRig {
  protected:
    void StartWithOverlay() {
        sdk::AdSandboxSettings settings;
        settings.rewardedSeconds = 5;
        Start(settings);
        overlay = world().CreateObject("TestAds")->AddComponent<TestAdOverlay>();
        // The overlay gets the ads of both networks, so it can serve whichever one is showing.
        overlay->surfaces = {&max->testAds(), &admob->testAds()};
    }
    engine::Vec2 CloseButton() const { return TestAdOverlay::CloseButtonRect(kW, kH).center(); }

    TestAdOverlay* overlay = nullptr;
};

TEST_F(TestAdOverlayTest, TheCloseButtonEndsTheAdAndAnEarlyCloseForfeitsTheReward) {
    StartWithOverlay();
    ASSERT_TRUE(RunUntilTrue([&] { return manager->IsRewardedReady(); }));
    int rewards = 0;
    manager->ShowRewardedVideo([&] { ++rewards; });
    Frame();
    // 2 of the 5 seconds needed, so closing now must not pay.
    Run(2);
    // Tap returns true although nothing closes: the ad takes the touch anywhere on it.
    EXPECT_TRUE(overlay->Tap({kW / 2.0f, kH / 2.0f}, kW, kH)) << "a tap on the ad";
    EXPECT_TRUE(max->testAds().Showing()) << "only the close button closes it";
    EXPECT_TRUE(overlay->Tap(CloseButton(), kW, kH));
    Run(1);
    EXPECT_FALSE(max->testAds().Showing());
    EXPECT_EQ(rewards, 0);

    ASSERT_TRUE(RunUntilTrue([&] { return manager->IsRewardedReady(); }));
    manager->ShowRewardedVideo([&] { ++rewards; });
    Frame();
    // The full 5 seconds this time, so the close that follows pays the reward.
    Run(5);
    // Closed through the game's pointer path this time: the ad takes the press, so whatever
    // lies under the close button (the settings gear) is not pressed too.
    auto& input = world().Service<engine::InputSystem>();
    // The press is aimed using the engine's own screen size, not kW and kH, because the button's
    // place depends on the screen it is computed for.
    input.Press(
        TestAdOverlay::CloseButtonRect(engine::Screen::width(), engine::Screen::height()).center());
    Frame();
    EXPECT_FALSE(input.down());
    EXPECT_FALSE(max->testAds().Showing());
    Run(1);
    EXPECT_EQ(rewards, 1);
}

TEST(TestAdOverlayLayout, BannersSitCentredOnTheirEdgeAndNeverWiderThanTheScreen) {
    sdk::BannerState bottom;
    bottom.position = sdk::AdPosition::Bottom;
    bottom.size = sdk::AdSize::AnchoredAdaptive(360);
    const engine::Rect b = TestAdOverlay::BannerRect(bottom, kW, kH);
    // y grows upwards: a bottom banner starts at 0 and a top banner ends at kH.
    EXPECT_FLOAT_EQ(b.y, 0);
    EXPECT_LE(b.width, kW);
    EXPECT_NEAR(b.center().x, kW / 2.0f, 0.5f);

    sdk::BannerState top = bottom;
    top.position = sdk::AdPosition::Top;
    top.size = sdk::AdSize::Standard();
    const engine::Rect t = TestAdOverlay::BannerRect(top, kW, kH);
    EXPECT_FLOAT_EQ(t.yMax(), kH);
    // 320 units at 3 pixels each give 960 of the 1080 pixels.
    EXPECT_FLOAT_EQ(t.width, 320 * 3);
}

}  // namespace
