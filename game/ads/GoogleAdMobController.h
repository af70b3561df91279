#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "game/ads/AdsServiceLinks.h"
#include "sdk/ads/admob_sdk.h"
#include "sdk/config/service_config.h"

class AppOpenAdController;

// The fallback network (and the only one on low-end phones): banner, interstitial and rewarded
// ads, and the app-open ad through its own adapter. Load failures are counted for the whole
// run and retried only a couple of times; every close or failed show loads a fresh ad.
class GoogleAdMobController : public engine::Component {
  public:
    AppOpenAdController* appOpenAdController = nullptr;
    std::array<std::string, 1> bannerID;
    std::array<std::string, 1> interstitialID;
    std::string mrecBannerID;
    std::array<std::string, 1> appOpenID;
    bool isAdaptiveBanner = false;
    bool isShowingAppOpenAd = false;
    std::string rewardedInterstitialID;
    std::shared_ptr<sdk::AdMobFullScreenAd> appOpenAd;
    std::shared_ptr<sdk::AdMobBannerView> bannerView;
    std::shared_ptr<sdk::AdMobBannerView> mrecBannerView;
    std::shared_ptr<sdk::AdMobFullScreenAd> interstitialAd;
    std::shared_ptr<sdk::AdMobFullScreenAd> rewardedAd;
    std::shared_ptr<sdk::AdMobFullScreenAd> rewardedInterstitialAd;
    sdk::AdPosition currentBannerPosition = sdk::AdPosition::Bottom;
    sdk::AdPosition bannerPosition = sdk::AdPosition::Top;
    int RewardedFailedCount = 0;
    int interstitialFailedCount = 0;
    int bannerFailedCount = 0;
    int mrecFailedCount = 0;
    std::function<void()> rewardedCallback;

    // The network, its units (normal and low-end sets) and the devices that get test ads.
    void Setup(sdk::AdMobSdk* sdk, sdk::ServiceConfig::AdMob config,
               std::vector<std::string> testDeviceIds = {});

    const std::string& rewardedID() const { return rewardedUnit_; }

    void Initialize();

    void RequestBannerAd(sdk::AdPosition adPosition, bool isAdaptive);
    void ShowBanner(sdk::AdPosition adPosition, bool isAdaptive);
    void HideBanner();
    void DestroyBannerAd();

    void LoadInterstitialAd();
    bool ShowInterstitialAd();
    bool IsInterstitialReady() const;
    void DestroyInterstitialAd();

    void LoadRewardedAd();
    bool ShowRewardedAd(std::function<void()> callback);
    bool IsRewardedReady() const;

    const char* TypeName() const override { return "GoogleAdMobController"; }

  private:
    void OnInitializationComplete();
    void ListenToInterstitial(const std::shared_ptr<sdk::AdMobFullScreenAd>& ad);
    void ListenToRewarded(const std::shared_ptr<sdk::AdMobFullScreenAd>& ad);
    void ReportRevenue(const sdk::AdMobAdValue& value, const std::string& adUnitId,
                       AdsServiceLinks::AdFormat format);
    void RunRewardedCallback();

    sdk::AdMobSdk* sdk_ = nullptr;
    sdk::ServiceConfig::AdMob config_;
    std::vector<std::string> testDeviceIds_;
    std::string rewardedUnit_;

    friend class AppOpenAdController;
};

// The AdMob revenue of one paid event, to the attribution service and both analytics services.
void ReportAdMobRevenue(const sdk::AdMobAdValue& value, const std::string& adUnitId,
                        AdsServiceLinks::AdFormat format);
