/*
 * Runs the AdMob controller on simulated game time and checks how often and how soon it retries
 * failed loads, when a reward is paid, and what is reported for a paid ad. Load attempts are
 * counted through the log, so the wording of the two "Loading the ..." messages is part of what
 * these tests depend on. A log listener has to exist before StartLowEnd, so that the first load is
 * counted too. After that, frames are run by hand and the sandbox network decides which loads fail
 * and when an ad closes.
 */
#include "game/ads/GoogleAdMobController.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "tests/game/ads/AdsTestRig.h"

namespace {

using ads_testing::AdsRig;

// Game times of the log lines that contain a text.
class LogTimes {
  public:
    // The sink keeps a pointer to this object, so the object must stay in place until its
    // destructor removes the sink.
    explicit LogTimes(std::string text) : text_(std::move(text)) {
        sink_ = engine::Log::AddSink([this](engine::LogLevel, std::string_view line) {
            if (line.find(text_) != std::string_view::npos)
                times_.push_back(engine::Time::timeAsDouble());
        });
    }
    ~LogTimes() { engine::Log::RemoveSink(sink_); }
    const std::vector<double>& times() const { return times_; }

  private:
    std::string text_;
    std::vector<double> times_;
    int sink_ = 0;
};

class AdMobRetryTest : public AdsRig {
  protected:
    void StartLowEnd(const sdk::AdSandboxSettings& admobSettings) {
        SetMemory(2048, 1024);  // AdMob alone
        Start(DefaultSettings(), admobSettings);
    }
};

TEST_F(AdMobRetryTest, AFailingInterstitialIsRetriedTwiceInARunAndThenOnlyAfterAClose) {
    sdk::AdSandboxSettings settings;
    // 100 failures is far more than the attempts made here, so every load fails until the settings
    // are replaced.
    settings.loadFailures = {{sdk::AdKind::Interstitial, 100, {3, "No fill"}}};
    LogTimes loads("Loading the interstitial ad.");
    StartLowEnd(settings);
    Run(60);
    EXPECT_EQ(loads.times().size(), 3u) << "the first load and two retries";
    EXPECT_EQ(admobController->interstitialFailedCount, 3);

    // The network recovers, but nothing asks again by itself.
    admob->SetSettings(DefaultSettings());
    Run(120);
    EXPECT_EQ(loads.times().size(), 3u);
    EXPECT_FALSE(admobController->IsInterstitialReady());
}

TEST_F(AdMobRetryTest, AFailingRewardedAdIsRetriedAfter5Then10Then15Seconds) {
    sdk::AdSandboxSettings settings;
    settings.loadFailures = {{sdk::AdKind::Rewarded, 100, {3, "No fill"}}};
    LogTimes loads("Loading the rewarded ad.");
    StartLowEnd(settings);
    // The waits add up to 5 + 10 + 15 = 30 seconds; the remaining 60 show that no fourth retry
    // follows.
    Run(90);
    const std::vector<double>& t = loads.times();
    ASSERT_EQ(t.size(), 4u) << "the first load and three retries";
    const double expected[] = {5, 10, 15};
    // Gaps are measured from one load to the next. A retry can only start on a frame, so each gap
    // may be off by one frame.
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(t[i + 1] - t[i], expected[i], kFrame + 1e-6) << i;
    EXPECT_EQ(admobController->RewardedFailedCount, 3);
}

TEST_F(AdMobRetryTest, TheRewardCallbackRunsOnceWhenTheVideoWasWatched) {
    sdk::AdSandboxSettings settings;
    settings.rewardedSeconds = 3;
    StartLowEnd(settings);
    ASSERT_TRUE(RunUntilTrue([&] { return manager->IsRewardedReady(); }));
    int rewards = 0;
    manager->ShowRewardedVideo([&] { ++rewards; });
    Frame();
    ASSERT_TRUE(admob->testAds().Showing());
    EXPECT_TRUE(manager->rewardIsDisplaying);
    EXPECT_NEAR(AdsManager::adTimer, engine::Time::time(), 0.2);
    // The ad runs its full 3 seconds before it is closed, which is what earns the reward.
    Run(3);
    admob->testAds().Close(false);
    Run(1);
    EXPECT_EQ(rewards, 1);
    // A second video's reward does not run the first one's callback again.
    ASSERT_TRUE(RunUntilTrue([&] { return manager->IsRewardedReady(); }));
    manager->ShowRewardedVideo([] {});
    Frame();
    Run(3);
    admob->testAds().Close(false);
    Run(1);
    EXPECT_EQ(rewards, 1);
}

TEST_F(AdMobRetryTest, PaidEventsReachTheRevenueReportsWithTheirFormat) {
    std::vector<std::string> formats;
    AdsServiceLinks::sendRevenueAdmob = [&](const sdk::AdMobAdValue&, const std::string& unit,
                                            const std::string& format) {
        // Joins format and unit so that one search below checks that both belong to the same
        // report.
        formats.push_back(format + ":" + unit);
    };
    StartLowEnd(DefaultSettings());
    manager->SetUpAdDelay(0);
    ASSERT_TRUE(RunUntilTrue([&] { return manager->IsInterstitialAvailable(); }));
    manager->ShowInterstitial();
    Frame();
    admob->testAds().Close(false);
    Frame();
    // Searches instead of comparing the whole list, since other ads may report revenue in the same
    // run.
    EXPECT_NE(std::find(formats.begin(), formats.end(), "Interstitial:low-inter"), formats.end());
    EXPECT_NE(std::find(firebaseEvents.begin(), firebaseEvents.end(), "Ads_interstitial_shown"),
              firebaseEvents.end());
}

}  // namespace
