/*
 * Builds the complete set of sandbox services from the loaded configuration and runs them once
 * against a temporary data folder. The sandbox file steers ads and consent, and the analytics
 * calls are read back from the shared journal to show that each service reached it.
 */
#include "sdk/sandbox_services.h"

#include <gtest/gtest.h>

#include "sdk/sdk_test_support.h"

namespace sdk {
namespace {

// One run of the whole set: the ads of both networks, consent and every analytics service
// reach the data folder the app chose.
TEST(SandboxServicesTest, TheShippedConfigurationStartsEveryServiceInTheDataFolder) {
    // Installed before the services are created, so the paths they take from the app lead here.
    sdk_testing::TempDataFolder data;
    data.Write("ads_sandbox.json", R"({ "admob": { "fill": "never" },
                                        "consent": { "debugGeography": "EEA" } })");
    auto clock = std::make_shared<ManualClock>();
    MainThreadQueue main;
    ServiceConfig config = ServiceConfig::Load();
    SandboxServices services = SandboxServices::Create(config, {clock, &main});

    EXPECT_EQ(services.journal->file(), data.File("analytics.db"));

    bool maxReady = false, admobReady = false;
    services.max->SetSdkKey(config.max.sdkKey.Reveal());
    services.max->SetOnSdkInitialized(
        [&](const MaxSdkConfiguration& c) { maxReady = c.isSuccessfullyInitialized; });
    services.max->InitializeSdk();
    services.admob->Initialize([&](const AdMobInitStatus& s) { admobReady = s.ready; });
    // The ad callbacks are expected after WaitIdle alone; the main queue has not been run yet.
    services.max->WaitIdle();
    services.admob->WaitIdle();
    EXPECT_TRUE(maxReady);
    EXPECT_TRUE(admobReady);

    // Filled only if the load reports an error, which "fill": "never" must cause.
    std::optional<AdMobError> error;
    services.admob->LoadInterstitialAd(config.admob.adUnits.interstitial,
                                       [&](auto, std::optional<AdMobError> e) { error = e; });
    services.admob->WaitIdle();
    EXPECT_TRUE(error) << "the sandbox file made the second network never fill";

    services.consent->RequestConsentInfoUpdate({}, nullptr);
    services.consent->WaitIdle();
    // The consent update may leave work for the main thread, so the queue runs before the status
    // is read.
    main.RunPending();
    EXPECT_EQ(services.consent->GetConsentStatus(), ConsentStatus::Required);

    // The order of these calls is the order expected from the journal. Initialize adds no entry of
    // its own, as the list holds a single "gameanalytics".
    services.firebase->LogEvent("Session_start");
    services.appMetrica->ReportEvent("GameData", R"("Session")");
    services.gameAnalytics->Initialize();
    services.gameAnalytics->NewProgressionEvent(ProgressionStatus::Start, "L1", "Mud1");
    services.adRevenue->TrackAdRevenue({"admob_sdk", 0.01, "USD", "", "", ""});
    services.journal->OpenNow();  // it opens in the background; the events wait until it has
    std::vector<std::string> services_seen;
    // A second journal on the same file shows what was really stored, not what the first one holds
    // in memory.
    for (const auto& e : Journal::Open(data.File("analytics.db"))->Read())
        services_seen.push_back(e.service);
    EXPECT_EQ(services_seen,
              (std::vector<std::string>{"firebase", "appmetrica", "gameanalytics", "adrevenue"}));
}

}  // namespace
}  // namespace sdk
