#pragma once

#include <memory>

#include "sdk/ads/admob_sandbox.h"
#include "sdk/ads/max_sandbox.h"
#include "sdk/analytics/ad_revenue_client.h"
#include "sdk/analytics/app_metrica_client.h"
#include "sdk/analytics/firebase_analytics_client.h"
#include "sdk/analytics/game_analytics_client.h"
#include "sdk/analytics/journal.h"
#include "sdk/config/service_config.h"
#include "sdk/consent/consent_sandbox.h"
#include "sdk/remote_config/remote_config_sandbox.h"
#include "sdk/review/review_sandbox.h"

namespace sdk {

// Every vendor service stand-in of one run, set up from the service configuration and the
// sandbox files of the data folder. The app creates it once on the main thread and hands each
// game class the interface it needs; the test-ad overlay reads max->testAds() and
// admob->testAds(), the consent dialog reads consent, the review dialog reads review.
struct SandboxServices {
    std::shared_ptr<Journal> journal;
    std::unique_ptr<MaxSandbox> max;
    std::unique_ptr<AdMobSandbox> admob;
    std::unique_ptr<ConsentSandbox> consent;
    std::unique_ptr<FirebaseAnalyticsClient> firebase;
    std::unique_ptr<AppMetricaClient> appMetrica;
    std::unique_ptr<GameAnalyticsClient> gameAnalytics;
    std::unique_ptr<AdRevenueClient> adRevenue;
    std::unique_ptr<RemoteConfigSandbox> remoteConfig;
    std::unique_ptr<ReviewSandbox> review;

    // The mediation network's SDK key is left to its adapter, which sets it when it starts the
    // network; the other network's app id is given here, as a manifest would.
    static SandboxServices Create(const ServiceConfig& config, SandboxOptions options = {});

    SandboxServices() = default;
    SandboxServices(SandboxServices&&) = default;
    SandboxServices& operator=(SandboxServices&&) = delete;
    ~SandboxServices();

    // Stops every service thread, so none of them calls into a service or a queue that is
    // going away (one service's thread may call another: the banner's paid events reach the
    // analytics client). Later calls are dropped. The destructor does it before any member
    // is destroyed; the app does it before the game's own statics go.
    void Shutdown();
};

}  // namespace sdk
