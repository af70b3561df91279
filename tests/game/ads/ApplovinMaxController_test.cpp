/*
 * Drives the MAX controller through a sandbox network that can refuse loads, answer late or close
 * a video early, and checks how it recovers. Retries are measured by watching the failure count
 * frame by frame, while rewards, revenue and closes are counted through callbacks and
 * AdsServiceLinks hooks. Banner tests also look at the AdMob sandbox, because AdMob steps in when
 * MAX has no banner. Settings passed to Start() hold from the first load; later ones go in through
 * SetSettings().
 */
#include "game/ads/ApplovinMaxController.h"

#include <gtest/gtest.h>

#include <thread>

#include "tests/game/ads/AdsTestRig.h"

namespace {

using ads_testing::AdsRig;

// The first `count` interstitial loads are refused with "No fill" and the next one succeeds, so a
// test knows in advance how many failures to expect.
sdk::AdSandboxSettings FailingInterstitials(int count) {
    sdk::AdSandboxSettings settings;
    settings.loadFailures = {{sdk::AdKind::Interstitial, count, {204, "No fill"}}};
    return settings;
}

// Game times at which the interstitial failure count went up.
class MaxRetryTest : public AdsRig {
  protected:
    // A time is noted only when the count rises. `seen` also follows the count down, so after a
    // success resets it to 0 the next failure is noticed again. Times are exact to one frame.
    std::vector<double> RecordFailuresFor(double seconds) {
        std::vector<double> times;
        int seen = maxController->retryAttempt;
        for (int i = 0, n = static_cast<int>(seconds / kFrame); i < n; ++i) {
            Frame();
            if (maxController->retryAttempt > seen) times.push_back(engine::Time::timeAsDouble());
            seen = maxController->retryAttempt;
        }
        return times;
    }
    // Gives one gap fewer than there are times, and none for an empty list or a single time.
    static std::vector<double> Gaps(const std::vector<double>& times) {
        std::vector<double> gaps;
        for (size_t i = 1; i < times.size(); ++i) gaps.push_back(times[i] - times[i - 1]);
        return gaps;
    }
};

TEST_F(MaxRetryTest, FailedLoadsBackOffDoublingUpTo64sAndOneSuccessStartsOver) {
    Start(FailingInterstitials(8));
    // The seven gaps between eight failures add up to 2 + 4 + 8 + 16 + 32 + 64 + 64 = 190 s, so
    // 200 s holds them all and ends before the ninth load.
    const std::vector<double> failures = RecordFailuresFor(200);
    ASSERT_EQ(failures.size(), 8u);
    const std::vector<double> expected{2, 4, 8, 16, 32, 64, 64};
    const std::vector<double> gaps = Gaps(failures);
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(gaps[i], expected[i], kFrame + 1e-6) << "retry " << i + 1;

    EXPECT_EQ(maxController->retryAttempt, 8);
    // The eighth failure falls shortly after 190 s and its retry 64 s later, which 265 s of play
    // is enough to pass.
    Run(65);
    EXPECT_EQ(maxController->retryAttempt, 0) << "the ninth load worked";
    EXPECT_TRUE(maxController->IsInterstitialAvailable());

    // After a success the series starts again at 2 s.
    max->SetSettings(FailingInterstitials(2));
    // Without the pacing delay the loaded interstitial can show at once. Closing it starts the
    // replacement load, which meets the two new failures.
    manager->SetUpAdDelay(0);
    manager->ShowInterstitial();
    Frame();
    max->testAds().Close(false);
    // The failures come about 2 s apart and the retry 4 s after the second succeeds, so ten
    // seconds see exactly two.
    const std::vector<double> again = RecordFailuresFor(10);
    ASSERT_EQ(again.size(), 2u);
    EXPECT_NEAR(Gaps(again)[0], 2, kFrame + 1e-6);
    Run(5);
    EXPECT_EQ(maxController->retryAttempt, 0);
}

TEST(MaxRetryDelay, DoublesFromTwoAndStopsAt64) {
    const std::vector<float> expected{2, 4, 8, 16, 32, 64, 64, 64};
    // Attempts count from 1: attempt 1 waits 2 s, attempt 6 reaches 64 s, and attempts 7 and 8
    // stay there.
    for (int n = 1; n <= 8; ++n)
        EXPECT_EQ(ApplovinMaxController::RetryDelaySeconds(n), expected[n - 1]) << n;
}

// `watchedMs` is how long the video plays before the close, against a full length of 5 s.
// `closedEarly` is handed to the sandbox's Close().
struct RewardCase {
    const char* name;
    int watchedMs;
    bool closedEarly;
    int rewards;
};

class MaxRewardTest : public AdsRig, public ::testing::WithParamInterface<RewardCase> {};

// The network pays for the impression as the video opens; the reward waits for the network's
// reward event, so it comes once, and never to a player who closed the video early.
TEST_P(MaxRewardTest, TheRewardComesOnceAndOnlyForAWatchedVideo) {
    int revenueReports = 0;
    AdsServiceLinks::reportRevenueApplovin =
        [&](const sdk::MaxAdInfo&, AdsServiceLinks::AdFormat format, const std::string& placement) {
            if (format == AdsServiceLinks::AdFormat::Rewarded) {
                ++revenueReports;
                EXPECT_EQ(placement, "");
            }
        };
    sdk::AdSandboxSettings settings;
    settings.rewardedSeconds = 5;
    Start(settings);
    ASSERT_TRUE(RunUntilTrue([&] { return maxController->IsRewardedAvailable(); }));

    int rewards = 0;
    // Counts calls instead of setting a flag, so a reward paid twice would fail as well.
    manager->ShowRewardedVideo([&] { ++rewards; });
    Frame();
    EXPECT_TRUE(manager->rewardIsDisplaying);
    EXPECT_EQ(revenueReports, 1) << "paid as it opened";
    EXPECT_EQ(rewards, 0);
    Run(GetParam().watchedMs / 1000.0);
    max->testAds().Close(GetParam().closedEarly);
    // Leaves time for a late or repeated reward to arrive and for the next video to load.
    Run(1);
    EXPECT_EQ(rewards, GetParam().rewards);
    EXPECT_TRUE(maxController->IsRewardedAvailable()) << "a new video loads after the close";
}

// The last row closes without the early flag after 4 of 5 seconds and still earns nothing, so the
// time watched counts as well as the flag.
INSTANTIATE_TEST_SUITE_P(Watch, MaxRewardTest,
                         ::testing::Values(RewardCase{"watched", 5000, false, 1},
                                           RewardCase{"watched_longer", 8000, false, 1},
                                           RewardCase{"closed_early", 2000, true, 0},
                                           RewardCase{"cut_short", 4000, false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdsRig, AFailedMaxBannerBringsUpTheAdMobBannerAtTheBottom) {
    sdk::AdSandboxSettings maxSettings;
    maxSettings.loadLatencyMs = 3000;  // the answer comes once AdMob has its banner
    maxSettings.loadFailures = {{sdk::AdKind::Banner, 1, {204, "No fill"}}};
    Start(maxSettings);
    ASSERT_TRUE(RunUntilTrue([&] { return admobController->bannerView != nullptr; }));
    Frame();
    // AdMob has its banner by now, but the MAX answer is still on its way, so nothing may be on
    // screen yet.
    EXPECT_TRUE(admob->testAds().VisibleBanners().empty()) << "hidden until asked for";
    // Five seconds outlast the 3 s that MAX takes to refuse its banner, which is what makes the
    // AdMob one visible.
    ASSERT_TRUE(RunUntilTrue([&] { return !admob->testAds().VisibleBanners().empty(); }, 5));
    const auto banners = admob->testAds().VisibleBanners();
    EXPECT_EQ(banners[0].position, sdk::AdPosition::Bottom);
    EXPECT_TRUE(banners[0].size.adaptive);
    EXPECT_FALSE(maxController->bannerLoaded);
    EXPECT_TRUE(max->testAds().VisibleBanners().empty());
}

TEST_F(AdsRig, AnInterstitialHidesTheBannerAndTheCloseBringsItBack) {
    int coverHidden = 0;
    AdsServiceLinks::hideLoadingAdsCover = [&] { ++coverHidden; };
    Start();
    manager->SetUpAdDelay(0);
    ASSERT_TRUE(RunUntilTrue(
        [&] { return maxController->bannerLoaded && maxController->IsInterstitialAvailable(); }));
    Run(3);
    manager->ShowBanner();
    Frame();
    ASSERT_EQ(max->testAds().VisibleBanners().size(), 1u);
    manager->ShowInterstitial();
    Frame();
    EXPECT_TRUE(max->testAds().VisibleBanners().empty());
    max->testAds().Close(false);
    Frame();
    EXPECT_EQ(max->testAds().VisibleBanners().size(), 1u);
    // The hook that hides the loading cover runs exactly once for one show and close.
    EXPECT_EQ(coverHidden, 1);
}

// The network answers on its own thread; what the game does about it happens on the main
// thread, in the order the network answered.
TEST_F(AdsRig, NetworkAnswersAreHandledOnTheMainThreadInTheirOrder) {
    const auto mainThread = std::this_thread::get_id();
    std::vector<std::string> handled;
    bool offMainThread = false;
    auto note = [&](std::string what) {
        // Only sets a flag here; the flag is checked at the end, after every answer has been
        // handled.
        if (std::this_thread::get_id() != mainThread) offMainThread = true;
        handled.push_back(std::move(what));
    };
    AdsServiceLinks::reportRevenueApplovin =
        [&](const sdk::MaxAdInfo&, AdsServiceLinks::AdFormat format, const std::string&) {
            note(std::string("revenue ") + AdsServiceLinks::AdFormatName(format));
        };
    // This hook runs when an interstitial closes, so it serves as the marker for the close.
    AdsServiceLinks::hideLoadingAdsCover = [&] { note("closed"); };
    Start();
    manager->SetUpAdDelay(0);
    ASSERT_TRUE(RunUntilTrue([&] { return maxController->IsInterstitialAvailable(); }));
    Run(3);
    // Drops whatever was reported while loading, so the list starts with the first show.
    handled.clear();
    for (int i = 0; i < 3; ++i) {
        manager->ShowInterstitial();
        // No frame is played between the show and the close, so their order has to survive until
        // the main thread handles both answers.
        max->testAds().Close(false);
        ASSERT_TRUE(RunUntilTrue([&] { return maxController->IsInterstitialAvailable(); }, 2));
    }
    // Banner refreshes may pay in between; the interstitial's own answers keep their order.
    std::vector<std::string> interstitial;
    for (const auto& h : handled)
        if (h != "revenue Banner") interstitial.push_back(h);
    EXPECT_EQ(interstitial,
              (std::vector<std::string>{"revenue Interstitial", "closed", "revenue Interstitial",
                                        "closed", "revenue Interstitial", "closed"}));
    EXPECT_FALSE(offMainThread);
}

}  // namespace
