/*
 * Plays the ad manager against two sandbox ad networks and checks when it lets a full-screen ad
 * through. The tests share a rig whose Start() builds the manager and whose frames move the
 * network clock and the game clock together, so a delay can be checked to a tenth of a second.
 * Parameterised tests cover the pacing delay, total memory and free memory; the others cover
 * start-up, teardown, pausing and memory pressure. The pacing and free-memory tests first make
 * sure that a controller holds a loaded ad, so a refusal comes from the manager's own rule.
 */
#include "game/ads/AdsManager.h"

#include <gtest/gtest.h>

#include "engine/core/application.h"
#include "engine/core/log.h"

#include "game/base/ServiceHooks.h"
#include "tests/game/ads/AdsTestRig.h"

namespace {

using ads_testing::AdsRig;

// Times are seconds on the game clock. `shows` is the expected answer both to the availability
// query and to the show request itself.
struct PacingCase {
    const char* name;
    bool firstIsRewarded;  // else an interstitial
    double firstAt;
    double requestAt;
    bool shows;
};

class AdsPacingTest : public AdsRig, public ::testing::WithParamInterface<PacingCase> {};

// One timer paces every full-screen ad: an interstitial or a rewarded video at `firstAt`
// holds the next interstitial back for the 20 s delay.
TEST_P(AdsPacingTest, TheNextInterstitialWaitsForTheDelayAfterAnyFullScreenAd) {
    const PacingCase& c = GetParam();
    Start();
    RunUntil(c.firstAt);
    // Both kinds must be ready whichever one the case opens with, or the first show could do
    // nothing and leave no delay to measure.
    ASSERT_TRUE(manager->IsRewardedReady());
    ASSERT_TRUE(manager->IsInterstitialAvailable());
    if (c.firstIsRewarded)
        manager->ShowRewardedVideo([] {});
    else
        manager->ShowInterstitial();
    Frame();
    ASSERT_TRUE(max->testAds().Showing());
    // The close comes one frame after the show, yet the expected results count the 20 s from the
    // show: 100 + 20 = 120, and 119.9 is still too early.
    max->testAds().Close(false);
    Frame();
    ASSERT_FALSE(max->testAds().Showing());

    RunUntil(c.requestAt);
    // Asks the MAX controller directly, past the manager's pacing, so a refusal on the next line
    // cannot be blamed on an ad that has not loaded.
    ASSERT_TRUE(maxController->IsInterstitialAvailable()) << "the closed ad was replaced";
    EXPECT_EQ(manager->IsInterstitialAvailable(), c.shows);
    manager->ShowInterstitial();
    Frame();
    auto showing = max->testAds().Showing();
    EXPECT_EQ(showing.has_value(), c.shows);
    if (showing) {
        // With both kinds loaded, the kind is checked too, so a rewarded video opening by mistake
        // would not pass.
        EXPECT_EQ(showing->kind, sdk::AdKind::Interstitial);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Delay20s, AdsPacingTest,
    ::testing::Values(PacingCase{"interstitial_100_request_115", false, 100, 115, false},
                      PacingCase{"interstitial_100_request_119_9", false, 100, 119.9, false},
                      PacingCase{"interstitial_100_request_120", false, 100, 120, true},
                      PacingCase{"rewarded_200_request_219_5", true, 200, 219.5, false},
                      PacingCase{"rewarded_200_request_220", true, 200, 220, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdsRig, AdMobReadinessOpensTheFirstWindowTwoSecondsEarly) {
    Start();
    // SetUp() puts the static timer back to 0, so any other value means that the manager has set
    // it since.
    ASSERT_TRUE(RunUntilTrue([&] { return AdsManager::adTimer != 0; }));
    // The timer is set two seconds into the past. With a delay of 20 s and readiness at time t,
    // the first interstitial may show at t + 18.
    const float readyAt = AdsManager::adTimer + 2;
    EXPECT_NEAR(readyAt, engine::Time::time(), 1e-3) << "the timer is set as AdMob reports ready";
    RunUntil(readyAt - 2 + manager->adDelay - 0.2);
    EXPECT_FALSE(manager->IsInterstitialAvailable());
    // RunUntil() stops up to half a frame before its target, so the extra 0.05 s makes it stop on
    // the first frame at or after the opening, never before.
    RunUntil(readyAt - 2 + manager->adDelay + 0.05);
    EXPECT_TRUE(manager->IsInterstitialAvailable());
}

// The manager exists and ticks here, but Initialize() is not called. Requests made in that state
// must be dropped, and the reward callback fails the test if it runs.
TEST_F(AdsRig, NothingIsAskedOfTheNetworksBeforeInitialise) {
    Start(DefaultSettings(), DefaultSettings(), /*initialize=*/false);
    Run(5);
    manager->ShowInterstitial();
    manager->ShowBanner();
    manager->ShowRewardedVideo([] { FAIL() << "no ad, no reward"; });
    Run(1);
    EXPECT_FALSE(max->IsInitialized());
    EXPECT_FALSE(max->testAds().Showing());
    EXPECT_TRUE(max->testAds().VisibleBanners().empty());
    EXPECT_FALSE(manager->IsInterstitialAvailable());
}

struct DeviceClassCase {
    int totalMB;
    bool lowEnd;
};

class AdsDeviceClassTest : public AdsRig, public ::testing::WithParamInterface<DeviceClassCase> {};

TEST_P(AdsDeviceClassTest, AtMost3072MBRunsAdMobAloneWithoutHaptics) {
    // Replaces the 8192 MB profile from SetUp() before the manager is built. The 2048 MB of free
    // memory is well above the 350 MB limit, so only the total decides.
    SetMemory(GetParam().totalMB, 2048);
    Start();
    Run(3);
    EXPECT_EQ(manager->isLowEndDevice, GetParam().lowEnd);
    EXPECT_EQ(engine::Haptics::enabled(), !GetParam().lowEnd);
    EXPECT_EQ(max->IsInitialized(), !GetParam().lowEnd);
    EXPECT_TRUE(admobController->IsInterstitialReady()) << "AdMob runs on every device";
    // The expected ids come from the two AdMob sets in TestConfig(): low-end devices take theirs
    // from lowEndAdUnits.
    EXPECT_EQ(admobController->interstitialID[0], GetParam().lowEnd ? "low-inter" : "admob-inter");
    EXPECT_EQ(appOpen->adUnitId, GetParam().lowEnd ? "low-open" : "admob-open");
}

// 3072 MB is the last total that counts as low-end and 3073 MB the first that does not.
INSTANTIATE_TEST_SUITE_P(Bounds, AdsDeviceClassTest,
                         ::testing::Values(DeviceClassCase{3072, true},
                                           DeviceClassCase{3073, false},
                                           DeviceClassCase{2048, true}));

struct FreeMemoryCase {
    int freeMB;
    bool shows;
};

class AdsFreeMemoryTest : public AdsRig, public ::testing::WithParamInterface<FreeMemoryCase> {};

// Weak phones skip full-screen ads while 1 to 350 MB are free; 0, or a system that does not
// say (-1), leaves them be.
TEST_P(AdsFreeMemoryTest, ALowEndDeviceSkipsInterstitialsWhenFreeMemoryIsShort) {
    // A total of 3072 MB makes the device low-end, so the free-memory rule applies. A figure of -1
    // also points the profile at a meminfo path that does not exist, which forces the failed
    // reading.
    SetMemory(3072, GetParam().freeMB);
    engine::LogCapture log;
    Start();
    // With no pacing delay left, free memory is what decides about the interstitial.
    manager->SetUpAdDelay(0);
    ASSERT_TRUE(RunUntilTrue([&] { return admobController->IsInterstitialReady(); }));
    ASSERT_TRUE(RunUntilTrue([&] { return appOpen->CanShowAd(); }));
    Run(1);
    EXPECT_EQ(manager->IsInterstitialAvailable(), GetParam().shows);
    EXPECT_EQ(manager->CanShowAppOpen(), GetParam().shows);
    manager->ShowInterstitial();
    Frame();
    EXPECT_EQ(admob->testAds().Showing().has_value(), GetParam().shows);
    // The error belongs to the failed reading alone: a figure of 0 lets ads show as -1 does, but
    // without this message.
    EXPECT_EQ(log.Contains("Error retrieving available memory: /nonexistent/meminfo gives no "
                           "MemAvailable"),
              GetParam().freeMB < 0);
}

INSTANTIATE_TEST_SUITE_P(Guard, AdsFreeMemoryTest,
                         ::testing::Values(FreeMemoryCase{350, false}, FreeMemoryCase{1, false},
                                           FreeMemoryCase{351, true}, FreeMemoryCase{0, true},
                                           FreeMemoryCase{-1, true}));

TEST_F(AdsRig, ThePlayLoopReachesTheAdsOnlyWhileTheManagerLives) {
    Start();
    manager->SetUpAdDelay(0);
    ASSERT_TRUE(RunUntilTrue([&] { return maxController->IsInterstitialAvailable(); }));
    Run(1);
    ServiceHooks::ShowInterstitial();
    Frame();
    EXPECT_TRUE(max->testAds().Showing());
    max->testAds().Close(false);
    Frame();

    // From here the rig's manager pointer refers to a destroyed component, so the checks below
    // read only static members.
    world().Destroy(&manager->gameObject());
    Frame();
    EXPECT_EQ(AdsManager::instance, nullptr);
    EXPECT_FALSE(ServiceHooks::showInterstitial);
    EXPECT_FALSE(ServiceHooks::showBanner);
}

TEST_F(AdsRig, PauseAndResumeEndAndStartTheSession) {
    Start();
    // The way the platform tells it: every component hears, the adapters included.
    engine::Application::SetPaused(true);
    engine::Application::SetPaused(false);
    // Compares only the last two names, so events reported during start-up do not matter. No frame
    // is played after the pause, so both events must be recorded during the SetPaused() calls.
    const std::vector<std::string> sessions(firebaseEvents.end() - 2, firebaseEvents.end());
    EXPECT_EQ(sessions, (std::vector<std::string>{"Session_end", "Session_start"}));
}

TEST_F(AdsRig, MemoryPressureDropsEveryAdButTheRewardedOnes) {
    Start();
    // Everything that should be dropped must be loaded first, or the checks below would pass
    // without anything having been released.
    ASSERT_TRUE(RunUntilTrue([&] {
        return admobController->IsInterstitialReady() && appOpen->CanShowAd() &&
               maxController->bannerLoaded && admobController->IsRewardedReady();
    }));
    // No frame follows, so the ads have to be gone by the time this call returns.
    engine::Device::RaiseLowMemory();
    EXPECT_FALSE(admobController->interstitialAd);
    EXPECT_FALSE(admobController->bannerView);
    EXPECT_FALSE(appOpen->appOpenAd);
    EXPECT_FALSE(maxController->bannerLoaded);
    EXPECT_TRUE(admobController->IsRewardedReady());
    EXPECT_TRUE(maxController->IsRewardedAvailable());
}

}  // namespace
