/*
 * Routes each ad request to one of two networks and decides whether it may show now. Initialize
 * picks the network to start from the device's memory, and most requests try MAX first and fall
 * back to AdMob when MAX reports that it showed nothing. Interstitials and app-open ads also pass
 * a pacing check against the shared adTimer and a free-memory check; rewarded ads pass neither.
 * Update must keep running, since it drains the queues that carry the networks' answers.
 */
#include "game/ads/AdsManager.h"

#include <string>

#include "engine/assets/resources.h"
#include "engine/core/log.h"
#include "engine/core/number_text.h"
#include "engine/core/time.h"
#include "engine/device/device.h"
#include "engine/haptics/haptics.h"
#include "game/ads/AppOpenAdController.h"
#include "game/ads/ApplovinMaxController.h"
#include "game/ads/GoogleAdMobController.h"
#include "game/ads/ThreadDispatcher.h"
#include "game/analytics/Analytics.h"
#include "game/base/ServiceHooks.h"
#include "sdk/core/main_thread_queue.h"

using engine::Log;

namespace {

float Now() {
    return engine::Time::time();
}

}  // namespace

void AdsManager::Awake() {
    instance = this;
    InstallHooks();
}

void AdsManager::OnEnable() {
    lowMemory_ = engine::Device::SubscribeLowMemory([this] { OnLowMemory(); });
}

void AdsManager::OnDisable() {
    lowMemory_.Reset();
}

void AdsManager::OnDestroy() {
    RemoveHooks();
    // Another instance may have taken over in its Awake; its pointer must survive this one's end.
    if (instance == this) instance = nullptr;
}

void AdsManager::Update() {
    if (sdkMainThread_) sdkMainThread_->RunPending();
    ThreadDispatcher::RunPending();
}

void AdsManager::InstallHooks() {
    // The hooks look up instance on each call instead of capturing this, so a call after the
    // manager is gone does nothing.
    ServiceHooks::showInterstitial = [] {
        if (instance) instance->ShowInterstitial();
    };
    ServiceHooks::showBanner = [] {
        if (instance) instance->ShowBanner(sdk::AdPosition::Bottom, true);
    };
    hooksInstalled_ = true;
}

void AdsManager::RemoveHooks() {
    if (!hooksInstalled_) return;
    ServiceHooks::showInterstitial = nullptr;
    ServiceHooks::showBanner = nullptr;
    hooksInstalled_ = false;
}

void AdsManager::Initialize() {
    if (isInitialized) return;
    isInitialized = true;

    deviceMemory = static_cast<float>(engine::Device::totalMemoryMB());
    // The limit itself counts as low-end: exactly 3072 MB takes the AdMob-only path.
    if (deviceMemory <= kLowEndMemoryMB) {
        engine::Haptics::SetEnabled(false);
        isLowEndDevice = true;
    }
    Log::Info("Device Memory is: " + engine::NumberText(deviceMemory) + " and Bool is " +
              (isLowEndDevice ? "True" : "False"));

    // MAX starts AdMob itself once it is ready; weak phones run AdMob alone.
    if (isLowEndDevice) {
        if (AdMobController) AdMobController->Initialize();
    } else if (MaxController) {
        MaxController->Initialize();
    }
}

long AdsManager::GetFreeMemory() {
    std::string error;
    const int freeMB = engine::Device::GetFreeMemoryMB(&error);
    if (freeMB < 0) {
        Log::Error("Error retrieving available memory: " + error);
        return -1;
    }
    return freeMB;
}

bool AdsManager::MemoryGuardSkips() {
    if (!isLowEndDevice) return false;
    const long freeMB = GetFreeMemory();
    // A failed reading (-1) or a zero does not hold ads back; only 1 to 350 MB does, so 351 lets
    // the ad through.
    return freeMB >= 1 && freeMB <= 350;
}

void AdsManager::ShowInterstitial() {
    if (!isInitialized) return;
    // With adTimer at 100 and adDelay at 20, requests are dropped until game time reaches 120.
    if (Now() < adTimer + adDelay) return;
    if (MemoryGuardSkips()) return;
    if (MaxController && MaxController->ShowInterstitial()) return;
    if (AdMobController) AdMobController->ShowInterstitialAd();
}

// Applies the same pacing and memory checks as ShowInterstitial, but only asks and shows nothing.
bool AdsManager::IsInterstitialAvailable() {
    if (!isInitialized || Now() < adTimer + adDelay) return false;
    if (isLowEndDevice) {
        if (MemoryGuardSkips()) return false;
        return AdMobController && AdMobController->IsInterstitialReady();
    }
    if (MaxController && MaxController->IsInterstitialAvailable()) return true;
    return AdMobController && AdMobController->IsInterstitialReady();
}

void AdsManager::ShowBanner(sdk::AdPosition adPosition, bool isAdaptive) {
    if (!isInitialized) return;
    // Stored before MAX is tried, so AdMob knows the latest position even when MAX serves the
    // banner.
    if (AdMobController) AdMobController->bannerPosition = adPosition;
    if (!isLowEndDevice && MaxController) {
        if (MaxController->ShowBanner()) return;
        // MAX's banner is hidden before AdMob takes over, so that two banners do not end up on
        // screen together.
        MaxController->HideBanner();
    }
    if (AdMobController) AdMobController->ShowBanner(adPosition, isAdaptive);
}

void AdsManager::HideBanner() {
    if (MaxController) MaxController->HideBanner();
    if (AdMobController) AdMobController->HideBanner();
}

void AdsManager::DestroyBanner() {
    if (AdMobController) AdMobController->DestroyBannerAd();
    if (MaxController) MaxController->DestroyBanner();
}

void AdsManager::ShowRewardedVideo(std::function<void()> rewardCallback) {
    // MAX gets a copy of the callback, because the AdMob fallback below still needs it; only that
    // last use may move it.
    if (!isLowEndDevice && MaxController && MaxController->ShowRewardedVideo(rewardCallback))
        return;
    if (AdMobController) AdMobController->ShowRewardedAd(std::move(rewardCallback));
}

bool AdsManager::IsRewardedReady() {
    if (!isLowEndDevice && MaxController && MaxController->IsRewardedAvailable()) return true;
    return AdMobController && AdMobController->IsRewardedReady();
}

void AdsManager::ShowAppOpen() {
    // App-open ads wait a fixed second after adTimer, not adDelay, so SetUpAdDelay does not affect
    // them.
    if (!isInitialized || Now() < adTimer + 1.0f) return;
    if (MemoryGuardSkips()) return;
    if (appOpenAdController) appOpenAdController->ShowAd();
}

bool AdsManager::CanShowAppOpen() {
    if (!isInitialized || Now() < adTimer + 1.0f) return false;
    if (MemoryGuardSkips()) return false;
    return appOpenAdController && appOpenAdController->CanShowAd();
}

void AdsManager::SetUpAdDelay(float seconds) {
    adDelay = seconds;
    Log::Info("New Ad Delay is" + engine::NumberText(seconds));
}

void AdsManager::OnApplicationPause(bool pauseStatus) {
    // The app-open adapter hears of the pause itself and offers its ad on the way back.
    Analytics::LogFirebase(pauseStatus ? "Session_end" : "Session_start");
}

void AdsManager::OnLowMemory() {
    engine::Resources::UnloadUnusedAssets();
    // Rewarded ads stay: the player asked for those and a reward hangs on them.
    if (AdMobController) {
        AdMobController->DestroyBannerAd();
        AdMobController->DestroyInterstitialAd();
    }
    if (MaxController) MaxController->DestroyBanner();
    if (appOpenAdController) appOpenAdController->DestroyAd();
}
