/*
 * Reports events through each client and then reads back the rows they left in one in-memory
 * journal, so the checks compare the exact stored text: the event's name, a space and its JSON
 * parameters. The clients share the fixture's journal, and rows are told apart by the service name
 * they were written under. Two tests use a manual clock, which stands still until it is advanced,
 * to place a delayed answer or an ad impression to the millisecond.
 */
#include <gtest/gtest.h>

#include <condition_variable>
#include <thread>

#include "engine/core/log.h"
#include "sdk/ads/admob_sandbox.h"
#include "sdk/analytics/ad_revenue_client.h"
#include "sdk/analytics/app_metrica_client.h"
#include "sdk/analytics/firebase_analytics_client.h"
#include "sdk/analytics/game_analytics_client.h"

namespace sdk {
namespace {

class AnalyticsClientsTest : public ::testing::Test {
  protected:
    // Joins each entry into one string, so an event without parameters reads "Launch_first_time
    // {}". The entry's time is left out, which keeps the expected texts the same on every run.
    std::vector<std::string> Rows(std::string_view service) {
        std::vector<std::string> rows;
        for (const auto& e : journal_->Read(service)) rows.push_back(e.name + " " + e.parameters);
        return rows;
    }
    // GoogleTest builds a new fixture for each test, so no rows carry over from one test to
    // another.
    std::shared_ptr<Journal> journal_ = Journal::OpenInMemory();
};

using Texts = std::vector<std::string>;

TEST_F(AnalyticsClientsTest, FirebaseKeepsParametersInTheirOrderWithTheirTypes) {
    FirebaseAnalyticsClient firebase(journal_);
    firebase.LogEvent("Launch_first_time");
    // The value's C++ type decides its JSON form: 0.0125 and int64_t{3} are stored as bare
    // numbers, the texts in quotes. The keys must come out in the order of this list, not sorted.
    firebase.LogEvent("ad_impression", {{"ad_platform", "AppLovin"},
                                        {"ad_source", "Net"},
                                        {"ad_unit_name", "unit-1"},
                                        {"ad_format", "interstitial"},
                                        {"value", 0.0125},
                                        {"count", int64_t{3}},
                                        {"currency", "USD"}});
    // Switching collection off affects only what follows: "while_disabled" must leave no row,
    // while the two earlier rows stay.
    firebase.SetAnalyticsCollectionEnabled(false);
    firebase.LogEvent("while_disabled");
    EXPECT_EQ(Rows("firebase"),
              (Texts{"Launch_first_time {}",
                     "ad_impression {\"ad_platform\":\"AppLovin\",\"ad_source\":\"Net\","
                     "\"ad_unit_name\":\"unit-1\",\"ad_format\":\"interstitial\","
                     "\"value\":0.0125,\"count\":3,\"currency\":\"USD\"}"}));
}

TEST_F(AnalyticsClientsTest, FirebaseReadinessArrivesOffTheMainThreadAfterItsDelay) {
    auto clock = std::make_shared<ManualClock>();
    // With no main thread queue in the options the answer runs on another thread, which the last
    // check of this test confirms.
    FirebaseAnalyticsClient firebase(journal_, {clock, nullptr});
    firebase.SetReadiness(DependencyStatus::UnavailableUpdating, 1500);
    std::optional<DependencyStatus> status;
    std::thread::id answeredOn;
    firebase.CheckAndFixDependencies([&](DependencyStatus s) {
        status = s;
        answeredOn = std::this_thread::get_id();
    });
    // One millisecond short of the 1500 asked for. WaitIdle gives a task that is already due the
    // chance to run, so an empty status here means "too early" and not "still on its way".
    clock->Advance(1499);
    firebase.WaitIdle();
    EXPECT_FALSE(status);
    clock->Advance(1);
    firebase.WaitIdle();
    EXPECT_EQ(status, DependencyStatus::UnavailableUpdating);
    EXPECT_NE(answeredOn, std::this_thread::get_id());
}

TEST_F(AnalyticsClientsTest, FirebaseReadinessOnTheSystemClockReportsAvailable) {
    FirebaseAnalyticsClient firebase(journal_);
    firebase.SetReadiness(DependencyStatus::Available, 20);
    // Guards status and answeredOn, which the callback writes on another thread while the test
    // waits in real time.
    std::mutex mutex;
    std::condition_variable answered;
    std::optional<DependencyStatus> status;
    std::thread::id answeredOn;
    firebase.CheckAndFixDependencies([&](DependencyStatus s) {
        std::lock_guard lock(mutex);
        status = s;
        answeredOn = std::this_thread::get_id();
        answered.notify_all();
    });
    std::unique_lock lock(mutex);
    // The predicate covers an answer that came before the wait began as well as a spurious
    // wake-up. The ten seconds are only an upper limit; the wait ends as soon as the answer after
    // 20 ms arrives.
    ASSERT_TRUE(
        answered.wait_for(lock, std::chrono::seconds(10), [&] { return status.has_value(); }));
    EXPECT_EQ(status, DependencyStatus::Available);
    EXPECT_NE(answeredOn, std::this_thread::get_id());
}

TEST_F(AnalyticsClientsTest, AppMetricaKeepsTheParametersTextAndTheRevenueFieldsGiven) {
    AppMetricaClient metrica(journal_, SecretText("metrica-key"));
    // The parameters are handed over as finished JSON text and stored unchanged; a bare quoted
    // string such as "Session" is valid JSON too.
    metrica.ReportEvent("GameData", R"({"L1":{"Mud1":"Comp"}})");
    metrica.ReportEvent("GameData", R"("Session")");
    {
        // Text that is cut off is logged but not lost: it is stored as a JSON string, so {"L1":
        // becomes "{\"L1\":" and the row still holds valid JSON.
        engine::LogCapture log;
        metrica.ReportEvent("GameData", R"({"L1":)");
        EXPECT_TRUE(log.Contains("not JSON"));
    }
    // Fields that are empty or unset are left out of the row. The first report lacks only its last
    // field; the second shrinks to revenue, currency and adNetwork.
    metrica.ReportAdRevenue(
        {0.5, "USD", AppMetricaAdType::Interstitial, "Admob_Native", "unit", "level_end", ""});
    metrica.ReportAdRevenue({0.25, "USD", std::nullopt, "Net", "", "", ""});
    EXPECT_EQ(
        Rows("appmetrica"),
        (Texts{R"(GameData {"L1":{"Mud1":"Comp"}})", R"(GameData "Session")",
               R"(GameData "{\"L1\":")",
               R"(ad_revenue {"revenue":0.5,"currency":"USD","adType":"Interstitial",)"
               R"("adNetwork":"Admob_Native","adUnitId":"unit","adPlacementName":"level_end"})",
               R"(ad_revenue {"revenue":0.25,"currency":"USD","adNetwork":"Net"})"}));
}

TEST_F(AnalyticsClientsTest, GameAnalyticsDropsEventsUntilInitialisedAndNamesThemByLevels) {
    // Capturing starts before the client is built, because the last two checks search everything
    // logged since then for the two keys.
    engine::LogCapture log;
    GameAnalyticsClient ga(journal_, SecretText("game-key-value"), SecretText("secret-value"));
    // An event before Initialize is dropped, not queued: no Start:L1:Mud1 row turns up later.
    ga.NewProgressionEvent(ProgressionStatus::Start, "L1", "Mud1");
    EXPECT_TRUE(log.Contains("before initialisation"));
    ga.Initialize();
    EXPECT_TRUE(ga.IsInitialized());
    // The row's name is the status and the levels joined by colons, and the levels are numbered
    // from progression01. Levels that are not given add neither a colon nor a field.
    ga.NewProgressionEvent(ProgressionStatus::Complete, "L1", "Mud1");
    ga.NewProgressionEvent(ProgressionStatus::Start, "CleanList", "L1", "Mud1");
    ga.NewProgressionEvent(ProgressionStatus::Start, "Rate");
    EXPECT_EQ(
        Rows("gameanalytics"),
        (Texts{
            R"(Complete:L1:Mud1 {"status":"Complete","progression01":"L1","progression02":"Mud1"})",
            R"(Start:CleanList:L1:Mud1 {"status":"Start","progression01":"CleanList","progression02":"L1","progression03":"Mud1"})",
            R"(Start:Rate {"status":"Start","progression01":"Rate"})"}));
    EXPECT_FALSE(log.Contains("secret-value"));
    EXPECT_FALSE(log.Contains("game-key-value"));
}

TEST_F(AnalyticsClientsTest, GameAnalyticsWithoutKeysStaysUninitialised) {
    engine::LogCapture log;
    GameAnalyticsClient ga(journal_, SecretText(), SecretText());
    // Without keys Initialize logs an error and leaves the client as it was, so the event below is
    // dropped.
    ga.Initialize();
    EXPECT_FALSE(ga.IsInitialized());
    EXPECT_TRUE(log.ContainsLevel(engine::LogLevel::Error, "no game key or secret key"));
    ga.NewProgressionEvent(ProgressionStatus::Start, "L1", "Mud1");
    EXPECT_TRUE(Rows("gameanalytics").empty());
}

// A banner followed by GameAnalytics: each paid impression is journalled from the ad SDK's
// thread, beside the banner's own listener, once the service is initialised and until the
// banner is destroyed.
TEST_F(AnalyticsClientsTest, GameAnalyticsFollowsABannersEarningsBesideItsListener) {
    auto clock = std::make_shared<ManualClock>();
    AdMobSandbox admob("sandbox~app", {}, {clock, nullptr});
    admob.Initialize([](const AdMobInitStatus&) {});
    admob.WaitIdle();
    GameAnalyticsClient ga(journal_, SecretText("game-key-value"), SecretText("secret-value"));
    // Raised by the listener while the clock moves. Advance returns only when the due tasks have
    // run, so the count can be read right after it.
    int listenerPaid = 0;
    // Sets the listener before GameAnalytics subscribes, so a subscription that replaced the
    // listener would show as a missing count. The banner is returned so that the caller can
    // destroy it.
    auto loadBanner = [&](std::shared_ptr<AdMobBannerView> banner) {
        AdMobBannerListener listener;
        listener.onAdPaid = [&](const AdMobAdValue&) { ++listenerPaid; };
        banner->SetListener(listener);
        ga.SubscribeAdMobImpressions("unit-ban", *banner);
        banner->LoadAd();
        admob.WaitIdle();
        clock->Advance(AdSandbox::kBannerViewableMs);  // loaded and seen: one paid impression
        return banner;
    };
    auto early =
        loadBanner(admob.CreateBannerView("unit-ban", AdSize::Standard(), AdPosition::Bottom));
    EXPECT_TRUE(Rows("gameanalytics").empty());  // not initialised yet
    // The first banner must be gone before the service is initialised, or its further impressions
    // could add rows and counts to those of the second.
    early->Destroy();
    ga.Initialize();
    auto banner =
        loadBanner(admob.CreateBannerView("unit-ban", AdSize::Standard(), AdPosition::Bottom));
    // Each banner paid once, which makes two for the listener. The journal has only the second
    // impression, since the first came before Initialize.
    EXPECT_EQ(listenerPaid, 2);
    EXPECT_EQ(Rows("gameanalytics"),
              (Texts{R"(Impression:admob:banner {"adUnit":"unit-ban","format":"banner",)"
                     R"("value":0.0004,"currency":"USD"})"}));
    banner->Destroy();
}

TEST_F(AnalyticsClientsTest, AdRevenueReportsGoToTheirOwnService) {
    AdRevenueClient adjust(journal_, SecretText("token"), "sandbox");
    adjust.TrackAdRevenue({"applovin_max_sdk", 0.012, "USD", "Net", "interstitial_unit-1", ""});
    // The empty network, unit and placement are left out of the stored row.
    adjust.TrackAdRevenue({"admob_sdk", 0.5, "USD", "", "", ""});
    EXPECT_EQ(
        Rows("adrevenue"),
        (Texts{
            R"(ad_revenue {"source":"applovin_max_sdk","revenue":0.012,"currency":"USD","network":"Net","adUnit":"interstitial_unit-1"})",
            R"(ad_revenue {"source":"admob_sdk","revenue":0.5,"currency":"USD"})"}));
    // The journal is shared, so this shows that a report is filed under its own service only.
    EXPECT_TRUE(Rows("firebase").empty());
}

}  // namespace
}  // namespace sdk
