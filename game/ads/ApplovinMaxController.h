#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "sdk/ads/max_sdk.h"
#include "sdk/config/service_config.h"

// The mediation network, tried first for every ad on phones that are not low-end: a bottom
// banner, interstitials and rewarded videos, one of each kept loaded. Its events arrive on the
// network's thread and are queued to the main thread before they touch anything.
class ApplovinMaxController : public engine::Component {
  public:
    bool bannerLoaded = false;
    bool MrecLoaded = false;
    int retryAttempt = 0;          // interstitial load failures in a row
    int retryAttemptRewarded = 0;  // rewarded load failures in a row
    std::function<void()> rewardCallBack;

    // The network, its key and units, and the devices that get test ads.
    void Setup(sdk::MaxSdk* sdk, sdk::ServiceConfig::Max config,
               std::vector<std::string> testDeviceIds = {});

    const std::string& BannerID() const { return config_.adUnits.banner; }
    const std::string& InterstitialID() const { return config_.adUnits.interstitial; }
    const std::string& RewardedID() const { return config_.adUnits.rewarded; }
    std::string MrecID() const { return {}; }

    void Initialize();

    bool ShowInterstitial();
    bool IsInterstitialAvailable() const;
    bool ShowBanner();
    void HideBanner();
    void DestroyBanner();
    bool ShowRewardedVideo(std::function<void()> callBack);
    bool IsRewardedAvailable() const;

    // Seconds before the next load after `failures` failed loads in a row: 2, 4, ... 64.
    static float RetryDelaySeconds(int failures);

    const char* TypeName() const override { return "ApplovinMaxController"; }

  private:
    void OnSdkInitialized();
    void InitializeBannerAds();
    void InitializeInterstitialAds();
    void InitializeRewardedAds();
    void LoadInterstitial();
    void LoadRewardedAd();
    void GiveReward();
    void OnAdRevenuePaid(const std::string& adUnitId, const sdk::MaxAdInfo& adInfo);
    bool IsLowEndDevice() const;

    sdk::MaxSdk* sdk_ = nullptr;
    sdk::ServiceConfig::Max config_;
    std::vector<std::string> testDeviceIds_;
};
