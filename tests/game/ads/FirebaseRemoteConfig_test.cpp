/*
 * Follows the remote ad delay from a sandbox server through the remote config component to the
 * manager's adDelay. Each case sets a fetch outcome and an optional server value, holds the fetch
 * back until analytics is ready, then checks the delay and the log.
 */
#include "game/ads/FirebaseRemoteConfig.h"

#include <gtest/gtest.h>

#include <optional>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "game/ads/GameConfigurationManager.h"
#include "sdk/remote_config/remote_config_sandbox.h"
#include "tests/game/ads/AdsTestRig.h"

namespace {

using ads_testing::AdsRig;

// An empty `serverAdDelay` means that the server has no such key, which differs from having a
// value that cannot be used.
struct RemoteDelayCase {
    const char* name;
    sdk::FetchOutcome outcome;
    std::optional<std::string> serverAdDelay;
    float delay;
    const char* logLine;
};

class RemoteDelayTest : public AdsRig, public ::testing::WithParamInterface<RemoteDelayCase> {};

// Only a successful fetch replaces the built-in 20 s: by the server's whole number, or by the
// registered default 0 when the server has none.
TEST_P(RemoteDelayTest, OnlyASuccessfulFetchReplacesTheBuiltInDelay) {
    const RemoteDelayCase& c = GetParam();
    engine::LogCapture log;
    Start();
    sdk::RemoteConfigSandbox remote(sdk::SandboxOptions{clock, &mainQueue});
    sdk::RemoteConfigServer server;
    server.outcome = c.outcome;
    if (c.serverAdDelay) server.values["AdDelay"] = *c.serverAdDelay;
    remote.SetServer(server);

    auto* services = world().CreateObject("Services");
    auto* configuration = services->AddComponent<GameConfigurationManager>();
    auto* remoteConfig = services->AddComponent<FirebaseRemoteConfig>();
    remoteConfig->Setup(&remote, "1.5", configuration);

    // Readiness is withdrawn before the new component gets its first frame, so a second of play
    // shows that it waits.
    Analytics::SetFirebaseReady(false);
    Run(1);
    EXPECT_FALSE(log.Contains("Fetching data...")) << "waits for the analytics service";
    Analytics::SetFirebaseReady(true);
    // Frame() waits only for the two ad networks, so the config sandbox needs its own wait before
    // each frame can handle its answer.
    for (int i = 0; i < 20; ++i) {
        remote.WaitIdle();
        Frame();
    }
    EXPECT_EQ(remoteConfig->id, "ABTEST_ANDROID");
    EXPECT_FLOAT_EQ(remoteConfig->currentVersion(), 1.5f);
    EXPECT_TRUE(log.Contains("RemoteConfig configured and ready!"));
    EXPECT_TRUE(log.Contains(c.logLine)) << log.Joined();
    EXPECT_FLOAT_EQ(manager->adDelay, c.delay);
    // Tells whether the fetch worked, not whether the delay changed: "4.5" is no whole number, so
    // the delay stays at 20, yet the component counts as initialised.
    EXPECT_EQ(remoteConfig->isInitialized, c.outcome == sdk::FetchOutcome::Success);
}

// The failing outcomes also carry "45" on the server, so a value applied in spite of the failure
// would show up as 45 instead of 20.
INSTANTIATE_TEST_SUITE_P(
    Fetch, RemoteDelayTest,
    ::testing::Values(RemoteDelayCase{"whole_number", sdk::FetchOutcome::Success, "45", 45,
                                      "ADconfigurationID : 45"},
                      RemoteDelayCase{"not_whole", sdk::FetchOutcome::Success, "4.5", 20,
                                      "Remote data loaded and ready"},
                      RemoteDelayCase{"no_server_value", sdk::FetchOutcome::Success, std::nullopt,
                                      0, "New Ad Delay is0"},
                      RemoteDelayCase{"failure", sdk::FetchOutcome::Failure, "45", 20,
                                      "Fetch failed for unknown reason"},
                      RemoteDelayCase{"throttled", sdk::FetchOutcome::Throttled, "45", 20,
                                      "Fetch throttled until "},
                      RemoteDelayCase{"pending", sdk::FetchOutcome::Pending, "45", 20,
                                      "Latest Fetch call still pending."}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
