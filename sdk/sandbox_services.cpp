/*
 * Builds the service objects of one run and stops those that have a Shutdown call. Create opens
 * the journal first because four of the analytics clients are constructed with it. Destruction
 * goes through Shutdown, which may also be called earlier.
 */
#include "sdk/sandbox_services.h"

namespace sdk {

SandboxServices SandboxServices::Create(const ServiceConfig& config, SandboxOptions options) {
    SandboxServices s;
    s.journal = Journal::OpenInDataFolderInBackground();
    s.max = MaxSandbox::FromDataFolder(options);
    s.admob = AdMobSandbox::FromDataFolder(config.admob.appId, options);
    s.consent = ConsentSandbox::FromDataFolder(options);
    s.firebase = std::make_unique<FirebaseAnalyticsClient>(s.journal, options);
    s.appMetrica = std::make_unique<AppMetricaClient>(s.journal, config.appMetrica.apiKey);
    s.gameAnalytics = std::make_unique<GameAnalyticsClient>(s.journal, config.gameAnalytics.gameKey,
                                                            config.gameAnalytics.secretKey);
    s.adRevenue = std::make_unique<AdRevenueClient>(s.journal, config.adRevenue.appToken,
                                                    config.adRevenue.environment);
    s.remoteConfig = std::make_unique<RemoteConfigSandbox>(options);
    s.review = std::make_unique<ReviewSandbox>(options);
    return s;
}

SandboxServices::~SandboxServices() {
    Shutdown();
}

// The pointers are tested because a default-constructed or moved-from object holds none and its
// destructor still comes here. They are not reset, so after an early call the destructor calls the
// services a second time.
void SandboxServices::Shutdown() {
    if (max) max->Shutdown();
    if (admob) admob->Shutdown();
    if (consent) consent->Shutdown();
    if (firebase) firebase->Shutdown();
    if (remoteConfig) remoteConfig->Shutdown();
    if (review) review->Shutdown();
}

}  // namespace sdk
