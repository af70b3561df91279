/*
 * Runs the AdMob-style sandbox through loading, showing, closing and rewarding ads, and compares
 * the callbacks it makes with an expected list. The fixture turns each callback into a line of
 * text in an event log that also remembers the calling thread. Callbacks come from a thread of the
 * sandbox, so a test waits with Settle before it reads the log. Time comes from a manual clock and
 * moves only when a test advances it. The user's part, closing or clicking an ad, is played
 * through testAds().
 */
#include "sdk/ads/admob_sandbox.h"

#include <gtest/gtest.h>

#include <thread>

#include "engine/core/log.h"
#include "sdk/sdk_test_support.h"

namespace sdk {
namespace {

using sdk_testing::EventLog;
using Entries = std::vector<std::string>;

class AdMobSandboxTest : public ::testing::Test {
  protected:
    void Start(AdSandboxSettings settings = {}, std::string appId = "sandbox~app") {
        admob_ = std::make_unique<AdMobSandbox>(std::move(appId), std::move(settings),
                                                SandboxOptions{clock_, nullptr});
        // The callback only writes to the log, and the Settle below waits for it, so "init" or
        // "init failed" is the first entry once Start returns.
        admob_->Initialize(
            [this](const AdMobInitStatus& s) { log_.Add(s.ready ? "init" : "init failed"); });
        Settle();
    }
    // Waits until the sandbox has no work left that is due at the present clock time. It does not
    // move the clock.
    void Settle() { admob_->WaitIdle(); }

    AdMobFullScreenListener Listener() {
        AdMobFullScreenListener l;
        l.onAdPaid = [this](const AdMobAdValue& v) {
            log_.Add("paid " + std::to_string(v.valueMicros) + " " + v.currencyCode);
        };
        l.onAdImpressionRecorded = [this] { log_.Add("impression"); };
        l.onAdClicked = [this] { log_.Add("clicked"); };
        l.onAdFullScreenContentOpened = [this] { log_.Add("opened"); };
        l.onAdFullScreenContentClosed = [this] { log_.Add("closed"); };
        l.onAdFullScreenContentFailed = [this](const AdMobError& e) {
            log_.Add("failed to open " + std::to_string(e.code));
        };
        return l;
    }

    // Loads one ad and waits for the answer.
    std::shared_ptr<AdMobFullScreenAd> Load(AdKind kind, const std::string& unit,
                                            std::optional<AdMobError>* error = nullptr) {
        // The callback captures this local and the error pointer by reference and runs on another
        // thread. Settle has to see it finish before Load reads the result and returns.
        std::shared_ptr<AdMobFullScreenAd> loaded;
        auto done = [&](std::shared_ptr<AdMobFullScreenAd> ad, std::optional<AdMobError> e) {
            log_.Add(ad ? "loaded" : "load failed");
            loaded = std::move(ad);
            if (error) *error = e;
        };
        if (kind == AdKind::Interstitial) admob_->LoadInterstitialAd(unit, done);
        if (kind == AdKind::Rewarded) admob_->LoadRewardedAd(unit, done);
        if (kind == AdKind::AppOpen) admob_->LoadAppOpenAd(unit, done);
        Settle();
        // The listener is attached after the load and before the caller gets the ad, so no event
        // of a later Show is missed.
        if (loaded) loaded->SetListener(Listener());
        return loaded;
    }

    std::shared_ptr<ManualClock> clock_ = std::make_shared<ManualClock>();
    EventLog log_;
    // Declared last and so destroyed first: its callbacks write to log_ and it shares clock_,
    // which both have to be alive until it is gone.
    std::unique_ptr<AdMobSandbox> admob_;
};

TEST_F(AdMobSandboxTest, AnInterstitialLoadsShowsOnceAndReportsEachStepOffTheMainThread) {
    AdSandboxSettings settings;
    // AdMob reports money in millionths, so 0.0125 arrives as 12500 micros in the paid event
    // below.
    settings.RevenueOf(AdKind::Interstitial) = {0.0125, "EUR", "SandboxNetwork", "precise"};
    Start(settings);
    auto ad = Load(AdKind::Interstitial, "inter");
    ASSERT_TRUE(ad);
    EXPECT_EQ(ad->kind(), AdKind::Interstitial);
    EXPECT_TRUE(ad->CanShowAd());
    ad->Show();
    // The ad counts as used from the moment Show returns, without waiting for the callbacks.
    EXPECT_FALSE(ad->CanShowAd());
    admob_->testAds().Close(false);
    // The second Show opens nothing; it is answered with the already-shown error, the last entry
    // of the list below.
    ad->Show();
    Settle();
    EXPECT_EQ(log_.Entries(),
              (Entries{"init", "loaded", "opened", "impression", "paid 12500 EUR", "closed",
                       "failed to open " + std::to_string(ad_error::kAlreadyShown)}));
    // The loop covers every callback, including the failure of the second Show: none may run on
    // the test's thread.
    for (auto id : log_.Threads()) EXPECT_NE(id, std::this_thread::get_id());
}

TEST_F(AdMobSandboxTest, AFailedLoadHandsBackTheErrorAndNoAd) {
    AdSandboxSettings settings;
    // One scripted failure for rewarded ads, written as kind, count and error.
    settings.loadFailures = {{AdKind::Rewarded, 1, {3, "No fill"}}};
    Start(settings);
    std::optional<AdMobError> error;
    EXPECT_FALSE(Load(AdKind::Rewarded, "rew", &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, 3);
    EXPECT_EQ(error->message, "No fill");
    EXPECT_NE(error->ToString().find("No fill"), std::string::npos);
    // The script held a single failure, so the same unit now loads.
    EXPECT_TRUE(Load(AdKind::Rewarded, "rew"));
}

TEST_F(AdMobSandboxTest, TheRewardCallbackRunsOnlyAfterTheCountdown) {
    AdSandboxSettings settings;
    settings.rewardedSeconds = 3;
    settings.reward = {"hint", 2};
    Start(settings);
    // The first round closes after 1000 ms of the 3000 ms countdown and earns nothing; the second
    // waits for all of it. Each round loads a new ad, since an ad can be shown only once.
    for (bool closeEarly : {true, false}) {
        auto ad = Load(AdKind::Rewarded, "rew");
        ASSERT_TRUE(ad);
        // Drops the load entries, so that each round is compared from the moment the ad opens.
        log_.Clear();
        ad->Show([this](const AdMobReward& r) {
            log_.Add("earned " + r.type + " " + std::to_string(r.amount));
        });
        Settle();
        if (closeEarly) {
            clock_->Advance(1000);
            admob_->testAds().Close(true);
        } else {
            clock_->Advance(3000);
            admob_->testAds().Close(false);
        }
        Settle();
        // The ad is paid for in both rounds, because payment follows the impression and not the
        // reward. With the default price of 0.025 that is 25000 micros.
        Entries expected{"opened", "impression", "paid 25000 USD"};
        // The reward comes before the closed event, so a game can still rely on it when it handles
        // the close.
        if (!closeEarly) expected.push_back("earned hint 2.000000");
        expected.push_back("closed");
        EXPECT_EQ(log_.Entries(), expected) << (closeEarly ? "closed early" : "watched");
    }
}

TEST_F(AdMobSandboxTest, AnAppOpenAdIsShownAsItsOwnKind) {
    Start();
    auto ad = Load(AdKind::AppOpen, "open");
    ASSERT_TRUE(ad);
    ad->Show();
    auto showing = admob_->testAds().Showing();
    ASSERT_TRUE(showing);
    EXPECT_EQ(showing->kind, AdKind::AppOpen);
    EXPECT_EQ(showing->network, "admob");
    // An app open ad has no countdown.
    EXPECT_EQ(showing->rewardSeconds, 0);
}

TEST_F(AdMobSandboxTest, ABannerViewIsVisibleOnceLoadedUntilHiddenAndReportsAClickThrough) {
    Start();
    auto banner =
        admob_->CreateBannerView("ban", AdSize::AnchoredAdaptive(360), AdPosition::Bottom);
    AdMobBannerListener l;
    l.onBannerAdLoaded = [this] { log_.Add("loaded"); };
    l.onAdPaid = [this](const AdMobAdValue& v) {
        log_.Add("paid " + std::to_string(v.valueMicros));
    };
    l.onAdImpressionRecorded = [this] { log_.Add("impression"); };
    l.onAdClicked = [this] { log_.Add("clicked"); };
    l.onAdFullScreenContentOpened = [this] { log_.Add("opened"); };
    l.onAdFullScreenContentClosed = [this] { log_.Add("closed"); };
    banner->SetListener(l);
    // Creating the view alone puts nothing on screen; it needs a loaded creative.
    EXPECT_TRUE(admob_->testAds().VisibleBanners().empty());
    banner->LoadAd();
    Settle();
    clock_->Advance(AdSandbox::kBannerViewableMs);  // seen for long enough to count
    auto banners = admob_->testAds().VisibleBanners();
    ASSERT_EQ(banners.size(), 1u);
    EXPECT_EQ(banners[0].size, AdSize::AnchoredAdaptive(360));
    EXPECT_TRUE(banners[0].size.adaptive);
    EXPECT_EQ(banners[0].position, AdPosition::Bottom);
    admob_->testAds().ClickBanner(banners[0].adId);
    banner->Hide();
    EXPECT_TRUE(admob_->testAds().VisibleBanners().empty());
    Settle();
    // A click gives three events in a row: clicked, opened for the page behind the ad, and closed
    // on return. The payment of 400 micros is the default banner price of 0.0004.
    EXPECT_EQ(log_.Entries(),
              (Entries{"init", "loaded", "impression", "paid 400", "clicked", "opened", "closed"}));
    // Hiding keeps the creative, so Show brings the banner back without another load.
    banner->Show();
    EXPECT_EQ(admob_->testAds().VisibleBanners().size(), 1u);
    banner->Destroy();
    EXPECT_TRUE(admob_->testAds().VisibleBanners().empty());
}

TEST_F(AdMobSandboxTest, WithoutAnAppIdInitialisationFailsAndAdsDoNotLoad) {
    engine::LogCapture capture;
    Start({}, "");
    EXPECT_EQ(log_.Entries(), Entries{"init failed"});
    std::optional<AdMobError> error;
    // A load after a failed start still calls back, with an error and no ad, so a caller waiting
    // for the answer is not left hanging.
    EXPECT_FALSE(Load(AdKind::Interstitial, "inter", &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, ad_error::kNotInitialised);
    EXPECT_TRUE(capture.Contains("no app id"));
}

TEST_F(AdMobSandboxTest, TheRequestConfigurationIsKept) {
    Start();
    admob_->SetRequestConfiguration(
        {AdMobContentRating::G, ChildDirectedTreatment::False, {"device-a", "device-b"}});
    auto c = admob_->requestConfiguration();
    EXPECT_EQ(c.maxAdContentRating, AdMobContentRating::G);
    EXPECT_EQ(c.tagForChildDirectedTreatment, ChildDirectedTreatment::False);
    EXPECT_EQ(c.testDeviceIds, (std::vector<std::string>{"device-a", "device-b"}));
}

TEST_F(AdMobSandboxTest, AdObjectsOutlivingTheNetworkDoNothing) {
    Start();
    auto ad = Load(AdKind::Interstitial, "inter");
    auto banner = admob_->CreateBannerView("ban", AdSize::Standard(), AdPosition::Top);
    ASSERT_TRUE(ad);
    // Destroys the network while the test still holds an ad and a banner from it. The objects have
    // to notice this: the ad reports that it cannot be shown, and the remaining calls only have to
    // return without touching the destroyed sandbox.
    admob_.reset();
    EXPECT_FALSE(ad->CanShowAd());
    ad->Show();
    ad->Destroy();
    banner->LoadAd();
    banner->Destroy();
}

}  // namespace
}  // namespace sdk
