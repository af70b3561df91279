/*
 * Checks when an app-open ad may show: while it is less than four hours old, on return to the app,
 * and not right after another full-screen ad. Age runs on the network clock, the gap between ads
 * on the game clock.
 */
#include "game/ads/AppOpenAdController.h"

#include <gtest/gtest.h>

#include "engine/core/application.h"

#include "tests/game/ads/AdsTestRig.h"

namespace {

using ads_testing::AdsRig;

constexpr int64_t kFourHoursMs = 4LL * 60 * 60 * 1000;

TEST_F(AdsRig, AnAppOpenAdLoadedFourHoursAgoIsNotShown) {
    Start();
    ASSERT_TRUE(RunUntilTrue([&] { return appOpen->CanShowAd(); }));
    // The controller keeps the expiry time, so the load time is worked out by going back four
    // hours.
    const int64_t loadedAt = appOpen->expireTime - kFourHoursMs;
    ASSERT_LE(loadedAt, clock->NowMs());

    // Moves only the network clock. One millisecond before four hours the ad is good; at exactly
    // four hours it is not.
    clock->SetNowMs(loadedAt + kFourHoursMs - 1);
    EXPECT_TRUE(appOpen->CanShowAd());
    clock->SetNowMs(loadedAt + kFourHoursMs);
    EXPECT_FALSE(appOpen->CanShowAd());
    manager->ShowAppOpen();
    admob->WaitIdle();
    EXPECT_FALSE(admob->testAds().Showing());
}

TEST_F(AdsRig, ComingBackToTheAppShowsAFreshAppOpenAdAndLoadsTheNext) {
    Start();
    ASSERT_TRUE(RunUntilTrue([&] { return manager->CanShowAppOpen(); }));
    // The way the platform tells it: every component hears, the adapters included.
    engine::Application::SetPaused(true);
    engine::Application::SetPaused(false);
    Frame();
    auto showing = admob->testAds().Showing();
    ASSERT_TRUE(showing);
    EXPECT_EQ(showing->kind, sdk::AdKind::AppOpen);
    EXPECT_NE(std::find(firebaseEvents.begin(), firebaseEvents.end(), "Ads_AppOpen_shown"),
              firebaseEvents.end());
    admob->testAds().Close(false);
    ASSERT_TRUE(RunUntilTrue([&] { return appOpen->CanShowAd(); }, 2));
}

TEST_F(AdsRig, AppOpenWaitsOneSecondAfterAFullScreenAd) {
    Start();
    ASSERT_TRUE(RunUntilTrue([&] { return appOpen->CanShowAd(); }));
    // Stands in for a full-screen ad shown now: 0.9 s later is too soon, 1.1 s is enough.
    AdsManager::adTimer = engine::Time::time();
    EXPECT_FALSE(manager->CanShowAppOpen());
    Run(0.9);
    EXPECT_FALSE(manager->CanShowAppOpen());
    Run(0.2);
    EXPECT_TRUE(manager->CanShowAppOpen());
}

}  // namespace
