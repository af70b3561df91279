/*
 * Runs the MAX-style sandbox through its whole life with ads: start, load, show, click, reward,
 * revenue and refreshing banners. Listeners are set once per ad kind on the network object, and
 * the fixture turns each of their calls into a line of text in the event log. Events arrive on a
 * thread of the sandbox, or through the main thread queue when asked for, so tests settle before
 * they read the log. Latencies, countdowns and refreshes follow a manual clock, which makes their
 * limits testable to the millisecond.
 */
#include "sdk/ads/max_sandbox.h"

#include <gtest/gtest.h>

#include <thread>

#include "engine/core/log.h"
#include "sdk/sdk_test_support.h"

namespace sdk {
namespace {

using sdk_testing::EventLog;
using Entries = std::vector<std::string>;

// 80 letters and six more characters make 86 in all, a length and character set that
// IsWellFormedSdkKey accepts.
const std::string kKey = std::string(80, 'k') + "_-0aZ9";

class MaxSandboxTest : public ::testing::Test {
  protected:
    // Sets the key and all listeners before InitializeSdk, so that no event of the start is
    // missed. With an init latency in the settings it returns before the SDK is ready, and the
    // test has to advance the clock itself.
    void Start(AdSandboxSettings settings = {}, std::string key = kKey) {
        max_ =
            std::make_unique<MaxSandbox>(std::move(settings), SandboxOptions{clock_, &mainQueue_});
        max_->SetSdkKey(key);
        max_->SetOnSdkInitialized([this](const MaxSdkConfiguration& c) {
            log_.Add(c.isSuccessfullyInitialized ? "init" : "init failed");
        });
        for (AdKind kind : {AdKind::Banner, AdKind::Interstitial, AdKind::Rewarded}) {
            MaxAdListener l;
            // The kind's name is copied into each lambda, because they run long after this loop
            // variable is gone.
            std::string k = AdKindName(kind);
            l.onAdLoaded = [this, k](const std::string& unit, const MaxAdInfo&) {
                log_.Add(k + " loaded " + unit);
            };
            l.onAdLoadFailed = [this, k](const std::string&, const MaxErrorInfo& e) {
                log_.Add(k + " load failed " + std::to_string(e.code));
            };
            l.onAdDisplayed = [this, k](const std::string&, const MaxAdInfo& i) {
                log_.Add(k + " displayed " + i.placement);
            };
            l.onAdDisplayFailed = [this, k](const std::string&, const MaxErrorInfo& e,
                                            const MaxAdInfo&) {
                log_.Add(k + " display failed " + std::to_string(e.code));
            };
            l.onAdClicked = [this, k](const std::string&, const MaxAdInfo&) {
                log_.Add(k + " clicked");
            };
            l.onAdHidden = [this, k](const std::string&, const MaxAdInfo&) {
                log_.Add(k + " hidden");
            };
            l.onAdRevenuePaid = [this, k](const std::string& unit, const MaxAdInfo& i) {
                // The unit is logged from the ad info and not from the callback's argument, so the
                // list also checks that the info is filled in.
                log_.Add(k + " revenue " + std::to_string(i.revenue) + " " + i.currency + " " +
                         i.networkName + " " + i.adUnitIdentifier + " " + i.revenuePrecision);
                (void)unit;
            };
            l.onAdReceivedReward = [this, k](const std::string&, const MaxReward& r,
                                             const MaxAdInfo&) {
                log_.Add(k + " reward " + r.label + " " + std::to_string(r.amount));
            };
            if (kind == AdKind::Banner) max_->SetBannerListener(l);
            if (kind == AdKind::Interstitial) max_->SetInterstitialListener(l);
            if (kind == AdKind::Rewarded) max_->SetRewardedListener(l);
        }
        max_->InitializeSdk();
        Settle();
    }
    void Settle() { max_->WaitIdle(); }
    // Moves the clock first and then waits for the work that has become due, so its events are in
    // the log on return.
    void Advance(int64_t ms) {
        clock_->Advance(ms);
        Settle();
    }
    // Loads one ad of `kind` and tells how it went.
    std::string LoadOnce(AdKind kind, const std::string& unit) {
        // Clearing first means that the last entry can only come from this load; "nothing" tells
        // that no event arrived at all.
        log_.Clear();
        if (kind == AdKind::Interstitial) max_->LoadInterstitial(unit);
        if (kind == AdKind::Rewarded) max_->LoadRewardedAd(unit);
        Settle();
        auto entries = log_.Entries();
        return entries.empty() ? "nothing" : entries.back();
    }

    std::shared_ptr<ManualClock> clock_ = std::make_shared<ManualClock>();
    MainThreadQueue mainQueue_;
    EventLog log_;
    // Declared last and so destroyed first, while the log, the queue and the clock that it uses
    // are still alive.
    std::unique_ptr<MaxSandbox> max_;
};

TEST_F(MaxSandboxTest, EventsArriveInOrderOnOneThreadThatIsNotTheMainThread) {
    Start();
    max_->LoadInterstitial("inter-1");
    Settle();
    ASSERT_TRUE(max_->IsInterstitialReady("inter-1"));
    max_->ShowInterstitial("inter-1", "level_end");
    // Read without settling: the ad must be gone as soon as the show call returns, or a second
    // call could show it again.
    EXPECT_FALSE(max_->IsInterstitialReady("inter-1")) << "a shown ad is used up";
    max_->testAds().ClickShowing();
    max_->testAds().Close(false);
    Settle();

    // The placement given to ShowInterstitial comes back in the displayed event, and the revenue
    // follows it before any click.
    EXPECT_EQ(log_.Entries(),
              (Entries{"init", "interstitial loaded inter-1", "interstitial displayed level_end",
                       "interstitial revenue 0.012000 USD SandboxNetwork inter-1 estimated",
                       "interstitial clicked", "interstitial hidden"}));
    auto threads = log_.Threads();
    for (auto id : threads) {
        EXPECT_NE(id, std::this_thread::get_id());
        // Events must share one thread besides avoiding the test's; otherwise their order would
        // not be guaranteed.
        EXPECT_EQ(id, threads.front());
    }
}

TEST_F(MaxSandboxTest, AskedOntoTheMainThreadEventsWaitForTheQueue) {
    Start();
    max_->SetInvokeEventsOnMainThread(true);
    max_->LoadInterstitial("inter-1");
    Settle();
    // The load has finished, but its event waits in the queue, so the log still holds only the
    // start.
    EXPECT_EQ(log_.Entries(), Entries{"init"});
    // Exactly one event was waiting, and the listener now runs on the thread that empties the
    // queue, which is the test's own.
    EXPECT_EQ(mainQueue_.RunPending(), 1);
    EXPECT_EQ(log_.Entries().back(), "interstitial loaded inter-1");
    EXPECT_EQ(log_.Threads().back(), std::this_thread::get_id());
}

TEST_F(MaxSandboxTest, ALoadEndsOnlyWhenTheLatencyHasPassedOnTheClock) {
    AdSandboxSettings settings;
    settings.loadLatencyMs = 500;
    settings.initLatencyMs = 100;
    Start(settings);
    // Start has settled already, but the clock has not moved, so the 100 ms of initialisation are
    // still ahead.
    EXPECT_FALSE(max_->IsInitialized());
    Advance(100);
    EXPECT_TRUE(max_->IsInitialized());

    max_->LoadRewardedAd("rew-1");
    // One millisecond short of the 500 ms latency; the next step of 1 ms completes the load.
    Advance(499);
    EXPECT_FALSE(max_->IsRewardedAdReady("rew-1"));
    EXPECT_EQ(log_.Entries(), Entries{"init"});
    Advance(1);
    EXPECT_TRUE(max_->IsRewardedAdReady("rew-1"));
    EXPECT_EQ(log_.Entries().back(), "rewarded loaded rew-1");
}

TEST_F(MaxSandboxTest, ScriptedFailuresComeFirstAndOnlyForTheirKindThenAdsFill) {
    AdSandboxSettings settings;
    // Scripts of one kind run in the order written, each for its own count: 7, 7, then 9. After
    // that the default fill applies.
    settings.loadFailures = {{AdKind::Interstitial, 2, {7, "scripted"}},
                             {AdKind::Interstitial, 1, {9, "then this"}}};
    Start(settings);
    EXPECT_EQ(LoadOnce(AdKind::Interstitial, "i"), "interstitial load failed 7");
    // The rewarded load between two interstitial ones fills and does not use up a step of their
    // script.
    EXPECT_EQ(LoadOnce(AdKind::Rewarded, "r"), "rewarded loaded r");
    EXPECT_EQ(LoadOnce(AdKind::Interstitial, "i"), "interstitial load failed 7");
    EXPECT_EQ(LoadOnce(AdKind::Interstitial, "i"), "interstitial load failed 9");
    EXPECT_EQ(LoadOnce(AdKind::Interstitial, "i"), "interstitial loaded i");
}

TEST_F(MaxSandboxTest, NeverFillingFailsEveryLoadWithTheNoFillCode) {
    AdSandboxSettings settings;
    settings.fill = FillMode::Never;
    settings.noFill = {204, "No fill"};
    Start(settings);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(LoadOnce(AdKind::Interstitial, "i"), "interstitial load failed 204");
    EXPECT_FALSE(max_->IsInterstitialReady("i"));
}

TEST_F(MaxSandboxTest, ALoadWhileTheUnitHasAnAdLoadedOrLoadingIsIgnored) {
    AdSandboxSettings settings;
    settings.loadLatencyMs = 10;
    Start(settings);
    max_->LoadInterstitial("i");
    // The second call comes while the first load is running, and the third, after the clock moves,
    // while the unit holds a loaded ad. Neither starts a load, so there is one loaded event for
    // three calls.
    max_->LoadInterstitial("i");
    Advance(10);
    max_->LoadInterstitial("i");
    Advance(10);
    EXPECT_EQ(log_.Entries(), (Entries{"init", "interstitial loaded i"}));
}

// One way of watching a rewarded ad: how long it was on screen, whether the user closed it early,
// and whether a reward is then due.
struct RewardCase {
    int64_t watchedMs;
    bool closedEarly;
    bool rewarded;
};
// GoogleTest finds this overload by the argument's type and uses it to describe the case in a
// failure message, where it would otherwise print raw bytes.
void PrintTo(const RewardCase& c, std::ostream* out) {
    *out << "watched " << c.watchedMs << " ms" << (c.closedEarly ? ", closed early" : "");
}

// Joins the fixture with the parameter, so the cases can reuse Start, Settle and the listeners.
class MaxRewardedTest : public MaxSandboxTest, public ::testing::WithParamInterface<RewardCase> {};

TEST_P(MaxRewardedTest, TheRewardNeedsTheWholeCountdownAndNoEarlyClose) {
    AdSandboxSettings settings;
    settings.rewardedSeconds = 5;
    settings.reward = {"coins", 3};
    Start(settings);
    max_->LoadRewardedAd("rew");
    Settle();
    max_->ShowRewardedAd("rew", "");
    Settle();
    auto showing = max_->testAds().Showing();
    ASSERT_TRUE(showing);
    EXPECT_EQ(showing->kind, AdKind::Rewarded);
    EXPECT_EQ(showing->adUnit, "rew");
    EXPECT_EQ(showing->rewardSeconds, 5);

    clock_->Advance(GetParam().watchedMs);
    // The time left stops at zero: 4999 ms leaves 0.001 s, while 9000 ms gives 0 and not -4.
    EXPECT_DOUBLE_EQ(max_->testAds().RewardSecondsLeft(),
                     std::max(0.0, 5 - GetParam().watchedMs / 1000.0));
    // Drops the load and display entries, so only what closing causes is compared.
    log_.Clear();
    max_->testAds().Close(GetParam().closedEarly);
    Settle();
    EXPECT_FALSE(max_->testAds().Showing());
    Entries expected;
    // When a reward is due it is reported before the ad is hidden.
    if (GetParam().rewarded) expected.push_back("rewarded reward coins 3");
    expected.push_back("rewarded hidden");
    EXPECT_EQ(log_.Entries(), expected);
}

// The cases sit around the 5000 ms limit: reaching it earns the reward, 4999 ms does not. The case
// with 5000 ms and an early close shows that the close forfeits the reward even after a full
// countdown.
INSTANTIATE_TEST_SUITE_P(Countdown, MaxRewardedTest,
                         ::testing::Values(RewardCase{5000, false, true},
                                           RewardCase{9000, false, true},
                                           RewardCase{4999, false, false},
                                           RewardCase{5000, true, false},
                                           RewardCase{1000, true, false}));

TEST_F(MaxSandboxTest, ShowsThatCannotHappenReportADisplayFailure) {
    AdSandboxSettings settings;
    settings.showFailures = {{AdKind::Interstitial, 1, {33, "scripted show"}}};
    Start(settings);
    // A unit that never loaded is refused as not ready, and this does not use up the scripted
    // failure, which is still there for the next show.
    max_->ShowInterstitial("never-loaded", "");
    Settle();
    EXPECT_EQ(log_.Entries().back(),
              "interstitial display failed " + std::to_string(ad_error::kNotReady));

    max_->LoadInterstitial("i");
    Settle();
    max_->ShowInterstitial("i", "");
    Settle();
    EXPECT_EQ(log_.Entries().back(), "interstitial display failed 33");
    EXPECT_FALSE(max_->testAds().Showing());
    EXPECT_FALSE(max_->IsInterstitialReady("i")) << "a failed show uses the ad up";

    // With one ad on screen a second one cannot show.
    max_->LoadInterstitial("i");
    max_->LoadRewardedAd("r");
    Settle();
    max_->ShowInterstitial("i", "");
    max_->ShowRewardedAd("r", "");
    Settle();
    EXPECT_EQ(log_.Entries().back(),
              "rewarded display failed " + std::to_string(ad_error::kAlreadyShowing));
    // The refused ad was never on screen and stays ready for a later show, unlike the one lost to
    // the scripted failure above.
    EXPECT_TRUE(max_->IsRewardedAdReady("r"));
}

TEST_F(MaxSandboxTest, AMalformedKeyFailsInitialisationWithoutShowingTheKey) {
    engine::LogCapture capture;
    const std::string badKey = "short-secret-value";
    Start({}, badKey);
    EXPECT_EQ(log_.Entries(), Entries{"init failed"});
    EXPECT_FALSE(max_->IsInitialized());
    // A load after the failed start is answered with an error instead of being dropped silently.
    EXPECT_EQ(LoadOnce(AdKind::Interstitial, "i"),
              "interstitial load failed " + std::to_string(ad_error::kNotInitialised));
    EXPECT_TRUE(capture.Contains("SDK key is missing or malformed"));
    // Log files get passed around, so the message may say that the key is wrong but must not
    // repeat it.
    EXPECT_FALSE(capture.Contains(badKey));
    EXPECT_TRUE(MaxSandbox::IsWellFormedSdkKey(kKey));
}

TEST_F(MaxSandboxTest, ABannerIsDrawnOnlyOnceLoadedAndShownAndPaysOnEachImpression) {
    AdSandboxSettings settings;
    settings.loadLatencyMs = 20;
    Start(settings);
    max_->CreateBanner("ban", AdPosition::Bottom);
    // Switching the adaptive size off is what gives the standard banner size checked below.
    max_->SetBannerExtraParameter("ban", "adaptive_banner", "false");
    max_->SetBannerBackgroundColor("ban", Rgba{1, 1, 1, 1});
    // Showing before the load has ended is remembered: the banner appears by itself once the
    // creative arrives at 20 ms.
    max_->ShowBanner("ban");
    EXPECT_TRUE(max_->testAds().VisibleBanners().empty()) << "nothing loaded yet";
    Advance(20);
    EXPECT_EQ(log_.Entries(), (Entries{"init", "banner loaded ban"})) << "not seen long enough yet";
    // The time on screen counts from the moment the banner is loaded and visible, so a full
    // viewable period is needed after the load.
    Advance(AdSandbox::kBannerViewableMs);
    auto banners = max_->testAds().VisibleBanners();
    ASSERT_EQ(banners.size(), 1u);
    EXPECT_EQ(banners[0].adUnit, "ban");
    EXPECT_EQ(banners[0].network, "max");
    EXPECT_EQ(banners[0].position, AdPosition::Bottom);
    EXPECT_EQ(banners[0].size, AdSize::Standard());
    EXPECT_EQ(banners[0].background, (Rgba{1, 1, 1, 1}));
    EXPECT_EQ(log_.Entries(),
              (Entries{"init", "banner loaded ban",
                       "banner revenue 0.000400 USD SandboxNetwork ban estimated"}));

    max_->HideBanner("ban");
    EXPECT_TRUE(max_->testAds().VisibleBanners().empty());
    max_->ShowBanner("ban");
    Advance(AdSandbox::kBannerViewableMs);
    // Still the three entries from before: payment is made once per creative, not once per
    // showing.
    EXPECT_EQ(log_.Entries().size(), 3u) << "showing the same creative again pays nothing";
    max_->DestroyBanner("ban");
    EXPECT_TRUE(max_->testAds().VisibleBanners().empty());
}

TEST_F(MaxSandboxTest, AnAutoRefreshingBannerLoadsAgainEachPeriodWhileShown) {
    AdSandboxSettings settings;
    settings.bannerRefreshMs = 2000;
    Start(settings);
    max_->CreateBanner("ban", AdPosition::Bottom);
    max_->StartBannerAutoRefresh("ban");
    Settle();
    max_->ShowBanner("ban");
    Settle();
    // The first load came at once, before the banner was shown, so its entry is dropped and the
    // list starts with the creative already on screen.
    log_.Clear();
    Advance(2000);  // seen for a second (paid), then the next creative
    Advance(2000);
    const std::string paid = "banner revenue 0.000400 USD SandboxNetwork ban estimated";
    // Each period of 2000 ms gives the same pair: the creative on screen is paid for, then its
    // successor loads. The second successor has just arrived and is not paid yet.
    EXPECT_EQ(log_.Entries(), (Entries{paid, "banner loaded ban", paid, "banner loaded ban"}));
    max_->StopBannerAutoRefresh("ban");
    log_.Clear();
    Advance(5000);  // the creative on screen is still paid for once; no new one comes
    EXPECT_EQ(log_.Entries(), Entries{paid});
}

// A banner hidden before it has been on screen for a second is not counted: the sandbox of the
// network whose banner the game does not show pays nothing. A banner whose load failed loads
// again at its refresh even while hidden, so it has something to show when it is shown.
TEST_F(MaxSandboxTest, ABannerHiddenAtOnceIsNotPaidAndAFailedOneLoadsAgainWhileHidden) {
    AdSandboxSettings settings;
    settings.bannerRefreshMs = 2000;
    // A single scripted failure: the first load fails and the retry at the refresh after 2000 ms
    // fills.
    settings.loadFailures = {{AdKind::Banner, 1, AdError{204, "No fill"}}};
    Start(settings);
    max_->CreateBanner("ban", AdPosition::Bottom);
    max_->StartBannerAutoRefresh("ban");
    Settle();
    EXPECT_EQ(log_.Entries(), (Entries{"init", "banner load failed 204"}));
    Advance(2000);
    EXPECT_EQ(log_.Entries().back(), "banner loaded ban") << "the failed banner loaded again";
    log_.Clear();
    max_->ShowBanner("ban");
    // One millisecond less than the time needed for a paid impression.
    Advance(AdSandbox::kBannerViewableMs - 1);
    max_->HideBanner("ban");
    // Waits well beyond the viewable time, so a payment that kept counting while hidden would show
    // up.
    Advance(5 * AdSandbox::kBannerViewableMs);
    // Only revenue is ruled out here; other banner events may appear in the log without failing
    // the test.
    for (const auto& entry : log_.Entries())
        EXPECT_EQ(entry.find("revenue"), std::string::npos) << entry;
}

}  // namespace
}  // namespace sdk
