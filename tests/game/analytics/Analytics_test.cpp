/*
 * Checks what each analytics service receives when the game logs an event or ad revenue. Every
 * client writes to one in-memory journal, and the tests read back the entries by service name.
 * Event names are split at underscores, and each service turns the parts into its own form.
 * Firebase events count only after the readiness check has been answered, which Launch takes care
 * of; the other two services are used without it.
 */
#include "game/analytics/Analytics.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/prefs/prefs_store.h"
#include "game/analytics/AppmetricaAnalytics.h"
#include "game/analytics/FirebaseAnalyticsManager.h"
#include "game/base/PrefsKeys.h"
#include "sdk/analytics/app_metrica_client.h"
#include "sdk/analytics/firebase_analytics_client.h"
#include "sdk/analytics/game_analytics_client.h"
#include "sdk/core/main_thread_queue.h"

namespace {

using nlohmann::json;

// The three analytics clients writing to one journal in memory, as a launch of the game sees
// them; Firebase answers its readiness check at once.
class AnalyticsServicesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Prefs::Use(store_.get());
        FirebaseAnalyticsManager::ResetForTests();
        firebase_.SetReadiness(sdk::DependencyStatus::Available, 0);
        gameAnalytics_.Initialize();
        Analytics::UseServices({&firebase_, &appMetrica_, &gameAnalytics_});
    }
    void TearDown() override {
        // The services are held by pointer in static state, so they are detached before the
        // fixture destroys the clients and the store.
        Analytics::UseServices({});
        FirebaseAnalyticsManager::ResetForTests();
        engine::Prefs::Use(nullptr);
    }
    // A new launch: the readiness check runs and its answer reaches the main thread.
    void Launch() {
        // Only the manager's state is reset. The preferences and the journal are kept, as they
        // would be between two launches.
        FirebaseAnalyticsManager::ResetForTests();
        Analytics::Initialize();
        // Waiting comes first: the answer is posted to the main thread's queue, and running that
        // queue too early could find it empty.
        firebase_.WaitIdle();
        sdk::MainThreadQueue::Shared().RunPending();
    }
    std::vector<std::string> Names(std::string_view service) const {
        std::vector<std::string> names;
        for (const sdk::JournalEntry& e : journal_->Read(service)) names.push_back(e.name);
        return names;
    }

    std::unique_ptr<engine::PrefsStore> store_ = engine::PrefsStore::OpenInMemory();
    // Declared before the clients, which are built from it; members are initialised in order of
    // declaration.
    std::shared_ptr<sdk::Journal> journal_ = sdk::Journal::OpenInMemory();
    sdk::FirebaseAnalyticsClient firebase_{journal_};
    sdk::AppMetricaClient appMetrica_{journal_, sdk::SecretText("key")};
    sdk::GameAnalyticsClient gameAnalytics_{journal_, sdk::SecretText("game"),
                                            sdk::SecretText("secret")};
};

TEST_F(AnalyticsServicesTest, TheFirstLaunchEventIsSentOnceAndEventsBeforeReadinessAreDropped) {
    engine::LogCapture log;
    // Nobody has run the readiness check yet, so this event reaches the log but not the journal.
    Analytics::LogFirebase("Early_event");
    EXPECT_TRUE(log.Contains("$$$Early_event"));

    Launch();
    Analytics::LogFirebase("Later_event");
    Launch();  // the next launch
    // Two launches but one first-launch event: the stored FirstOpenEvent flag, checked below,
    // outlasts the reset.
    EXPECT_EQ(Names("firebase"), (std::vector<std::string>{"Launch_first_time", "Later_event"}));
    EXPECT_EQ(engine::Prefs::GetInt(PrefsKeys::FirstOpenEvent), 1);
    EXPECT_TRUE(firebase_.collectionEnabled());
}

TEST_F(AnalyticsServicesTest, AWaiterAfterTheCheckIsAnsweredAtOnceWithoutASecondCheck) {
    Launch();
    // Called without the reset that Launch does, so the finished check is still known.
    Analytics::Initialize();  // already initialised: answered in place, nothing queued
    EXPECT_TRUE(sdk::MainThreadQueue::Shared().Empty());
    EXPECT_EQ(Names("firebase").size(), 1u);
}

TEST_F(AnalyticsServicesTest, AppMetricaGetsTheNameAsNestedJsonUnderGameData) {
    // Each part but the last opens a nested object and the last part is the value. "A_" has an
    // empty last part, so A maps to an empty string; "Launch" has no underscore and stays a plain
    // string.
    const std::vector<std::pair<std::string, json>> cases{
        {"Rate_popup_show", json::parse(R"({"Rate":{"popup":"show"}})")},
        {"CleanList_L1_Mud1_Comp", json::parse(R"({"CleanList":{"L1":{"Mud1":"Comp"}}})")},
        {"A_", json::parse(R"({"A":""})")},
        {"Launch", json("Launch")},
    };
    for (const auto& [name, expected] : cases) Analytics::LogAppMetrica(name);
    // An empty name sends nothing, so the entry count still equals the number of cases.
    Analytics::LogAppMetrica("");
    const auto entries = journal_->Read("appmetrica");
    ASSERT_EQ(entries.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(entries[i].name, "GameData");
        EXPECT_EQ(json::parse(entries[i].parameters), cases[i].second) << cases[i].first;
    }
}

TEST_F(AnalyticsServicesTest, GameAnalyticsTakesTwoToFourPartsAndDropsTheAction) {
    // The last part is the action and is dropped, and the called method supplies the prefix:
    // L1_Mud1_Comp has three parts and becomes Complete:L1:Mud1. One part or five parts send
    // nothing.
    struct Case {
        const char* name;
        const char* sent;  // the journal name, or null for nothing sent
    };
    const Case cases[] = {
        {"Single", nullptr},
        {"Rate_click", "Complete:Rate"},
        {"L1_Mud1_Comp", "Complete:L1:Mud1"},
        {"CleanList_L1_Mud1_Comp", "Complete:CleanList:L1:Mud1"},
        {"a_b_c_d_e", nullptr},
    };
    for (const Case& c : cases) {
        // The journal keeps growing over the cases, so each case is compared with the count just
        // before it.
        const size_t before = journal_->Read("gameanalytics").size();
        Analytics::LogGAComplete(c.name);
        const auto entries = journal_->Read("gameanalytics");
        if (!c.sent) {
            EXPECT_EQ(entries.size(), before) << c.name;
            continue;
        }
        ASSERT_EQ(entries.size(), before + 1) << c.name;
        EXPECT_EQ(entries.back().name, c.sent);
    }
    Analytics::LogGAStart("L1_Mud2_Start");
    EXPECT_EQ(journal_->Read("gameanalytics").back().name, "Start:L1:Mud2");
}

TEST_F(AnalyticsServicesTest, AdMobRevenueIsMicrosOverAMillionInUsdAndSixFirebaseParameters) {
    // The value is in millionths: 2500000 / 1000000 = 2.5.
    const sdk::AdMobAdValue paid{2500000, "EUR", sdk::AdValuePrecision::Precise};
    AppmetricaAnalytics::ReportRevenue_Admob(&paid, AppmetricaAnalytics::AdFormat::Interstitial,
                                             "unit-1", "Level_End");
    AppmetricaAnalytics::ReportRevenue_Admob(&paid, AppmetricaAnalytics::AdFormat::Banner, "unit-2",
                                             "Ignored");
    // A null value reports nothing, which is why only two entries are expected.
    AppmetricaAnalytics::ReportRevenue_Admob(nullptr, AppmetricaAnalytics::AdFormat::Banner, "x");
    const auto revenue = journal_->Read("appmetrica");
    ASSERT_EQ(revenue.size(), 2u);
    const json first = json::parse(revenue[0].parameters);
    EXPECT_DOUBLE_EQ(first["revenue"].get<double>(), 2.5);
    // The AppMetrica report says USD although the value came in EUR; the Firebase event further
    // down keeps EUR.
    EXPECT_EQ(first["currency"], "USD");
    EXPECT_EQ(first["adType"], "Interstitial");
    EXPECT_EQ(first["adNetwork"], "Admob_Native");
    // The placement "Level_End" is sent in lower case for an interstitial, while the banner's
    // placement is left out altogether.
    EXPECT_EQ(first["adPlacementName"], "level_end");
    EXPECT_FALSE(json::parse(revenue[1].parameters).contains("adPlacementName"));

    Analytics::SendRevenueAdmob(&paid, "unit-1", "Rewarded");
    const auto impressions = journal_->Read("firebase");
    // Just one entry, so the AppMetrica reports above wrote nothing to Firebase.
    ASSERT_EQ(impressions.size(), 1u);
    EXPECT_EQ(impressions[0].name, "ad_impression");
    // ordered_json keeps the order in which the keys were written; plain json would sort them and
    // hide a change of order.
    const auto params = nlohmann::ordered_json::parse(impressions[0].parameters);
    std::vector<std::string> keys;
    for (const auto& [key, value] : params.items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"ad_platform", "ad_source", "ad_unit_name",
                                              "ad_format", "value", "currency"}));
    EXPECT_EQ(params["ad_unit_name"], "Rewarded_unit-1");
    EXPECT_EQ(params["ad_format"], "Admob_Rewarded");
    EXPECT_DOUBLE_EQ(params["value"].get<double>(), 2.5);
    EXPECT_EQ(params["currency"], "EUR");
}

}  // namespace
