/*
 * Builds the game's ad object in the world: one persistent object carrying the two network
 * adapters, the app-open adapter and the manager, which is given pointers to all three. Each
 * adapter is set up before the manager receives it, and a null config falls back to a
 * default-constructed one.
 */
#include "game/ads/AdsSetup.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "game/ads/AdsManager.h"
#include "game/ads/AppOpenAdController.h"
#include "game/ads/ApplovinMaxController.h"
#include "game/ads/GoogleAdMobController.h"

AdsManager* CreateAdsManager(engine::World& world, const AdNetworks& networks) {
    engine::GameObject* object = world.CreateObject("AdsManager");
    world.MarkPersistent(object);

    const sdk::ServiceConfig config = networks.config ? *networks.config : sdk::ServiceConfig{};
    auto* max = object->AddComponent<ApplovinMaxController>();
    max->Setup(networks.max, config.max, config.adTestDeviceIds);
    auto* admob = object->AddComponent<GoogleAdMobController>();
    admob->Setup(networks.admob, config.admob, config.adTestDeviceIds);
    auto* appOpen = object->AddComponent<AppOpenAdController>();
    appOpen->Setup(networks.admob, networks.clock);
    // A provisional unit: GoogleAdMobController::Initialize writes the id again, with the low-end
    // one where that applies.
    appOpen->adUnitId = config.admob.adUnits.appOpen;
    admob->appOpenAdController = appOpen;

    auto* manager = object->AddComponent<AdsManager>();
    manager->MaxController = max;
    manager->AdMobController = admob;
    manager->appOpenAdController = appOpen;
    manager->SetSdkMainThreadQueue(networks.mainThread ? networks.mainThread
                                                       : &sdk::MainThreadQueue::Shared());
    return manager;
}
