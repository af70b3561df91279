#pragma once

#include <functional>

#include "engine/core/component.h"
#include "engine/core/listeners.h"
#include "sdk/ads/ad_types.h"

namespace sdk {
class MainThreadQueue;
}

class GoogleAdMobController;
class ApplovinMaxController;
class AppOpenAdController;

// The one ad orchestrator of the run. Every part of the game asks it for ads; it decides
// whether a full-screen ad may show now (one pacing timer for all of them, a remote delay
// between interstitials, a free-memory guard on weak phones) and which network serves it.
// Everything here runs on the main thread.
class AdsManager : public engine::Component {
  public:
    static inline AdsManager* instance = nullptr;
    // Game time (seconds since start) of the last full-screen ad.
    static inline float adTimer = 0;

    GoogleAdMobController* AdMobController = nullptr;
    ApplovinMaxController* MaxController = nullptr;
    bool isLowEndDevice = false;
    AppOpenAdController* appOpenAdController = nullptr;
    // A rewarded ad is on screen or its reward has not been handed out yet.
    bool rewardIsDisplaying = false;
    bool isInitialized = false;
    float adDelay = 20;
    float deviceMemory = 0;

    // Phones with at most this much memory run one network, no haptics and a memory guard.
    static constexpr int kLowEndMemoryMB = 3072;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    // Runs the ad networks' queued answers, in order.
    void Update() override;

    // The queue a network raises its events on when asked to use the main thread (AdMob);
    // it is run every frame with the adapters' own queue.
    void SetSdkMainThreadQueue(sdk::MainThreadQueue* queue) { sdkMainThread_ = queue; }

    // Starts the networks; only the first call counts.
    void Initialize();

    void ShowInterstitial();
    bool IsInterstitialAvailable();

    void ShowBanner(sdk::AdPosition adPosition = sdk::AdPosition::Bottom, bool isAdaptive = true);
    void HideBanner();
    void DestroyBanner();

    // rewardCallback runs once, when the player has earned the reward; never when no ad shows.
    void ShowRewardedVideo(std::function<void()> rewardCallback);
    bool IsRewardedReady();

    void ShowAppOpen();
    // Whether an app-open ad is loaded, fresh and allowed by the pacing now.
    bool CanShowAppOpen();

    void SetUpAdDelay(float seconds);
    // Memory the system could give now, in MB; -1 when it cannot be read.
    long GetFreeMemory();

    // The app went to the background (true) or came back (false).
    void OnApplicationPause(bool pauseStatus) override;

    // Memory is running out: drop every ad but the rewarded ones.
    void OnLowMemory();

    const char* TypeName() const override { return "AdsManager"; }

  private:
    bool MemoryGuardSkips();
    void InstallHooks();
    void RemoveHooks();

    sdk::MainThreadQueue* sdkMainThread_ = nullptr;
    engine::Subscription lowMemory_;
    bool hooksInstalled_ = false;
};
