#pragma once

#include <memory>

#include "sdk/ads/admob_sdk.h"
#include "sdk/ads/max_sdk.h"
#include "sdk/config/service_config.h"
#include "sdk/core/main_thread_queue.h"
#include "sdk/core/sdk_clock.h"

namespace engine {
class World;
}
class AdsManager;

// The two networks the ads run on, and where their answers come from.
struct AdNetworks {
    sdk::MaxSdk* max = nullptr;
    sdk::AdMobSdk* admob = nullptr;
    const sdk::ServiceConfig* config = nullptr;
    std::shared_ptr<sdk::SdkClock> clock;        // ages the app-open ad; null: the system clock
    sdk::MainThreadQueue* mainThread = nullptr;  // where AdMob raises events; null: Shared()
};

// The splash scene's ad object: the orchestrator and its three adapters on one object that
// lives for the whole run. The networks must outlive it.
AdsManager* CreateAdsManager(engine::World& world, const AdNetworks& networks);
