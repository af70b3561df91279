#pragma once

#include <functional>
#include <string>
#include <vector>

#include "sdk/ads/ad_types.h"

namespace sdk {

// The mediation network's view of an ad, passed with every event.
struct MaxAdInfo {
    std::string adUnitIdentifier;
    std::string adFormat;  // AdKindName of the kind
    std::string networkName;
    std::string placement;
    double revenue = 0;
    std::string currency;  // the network reports in USD
    std::string revenuePrecision;
};

struct MaxErrorInfo {
    int code = 0;
    std::string message;
};

struct MaxReward {
    std::string label;
    int amount = 0;
};

struct MaxSdkConfiguration {
    bool isSuccessfullyInitialized = false;
};

// The events of one ad kind. Every callback runs on the network's own thread (unless events
// were asked onto the main thread), so a game handler should only queue its work.
struct MaxAdListener {
    std::function<void(const std::string& adUnitId, const MaxAdInfo&)> onAdLoaded;
    std::function<void(const std::string& adUnitId, const MaxErrorInfo&)> onAdLoadFailed;
    std::function<void(const std::string& adUnitId, const MaxAdInfo&)> onAdDisplayed;
    std::function<void(const std::string& adUnitId, const MaxErrorInfo&, const MaxAdInfo&)>
        onAdDisplayFailed;
    std::function<void(const std::string& adUnitId, const MaxAdInfo&)> onAdClicked;
    std::function<void(const std::string& adUnitId, const MaxAdInfo&)> onAdHidden;
    std::function<void(const std::string& adUnitId, const MaxAdInfo&)> onAdRevenuePaid;
    std::function<void(const std::string& adUnitId, const MaxReward&, const MaxAdInfo&)>
        onAdReceivedReward;
};

// The mediation ad network the game tries first: banner, interstitial and rewarded ads, one
// loaded ad per ad unit. Called from the main thread.
class MaxSdk {
  public:
    virtual ~MaxSdk() = default;

    virtual void SetSdkKey(const std::string& sdkKey) = 0;
    virtual void SetTestDeviceAdvertisingIdentifiers(std::vector<std::string> ids) = 0;
    // False (the default): events arrive on the network's thread.
    virtual void SetInvokeEventsOnMainThread(bool onMainThread) = 0;
    virtual void SetOnSdkInitialized(std::function<void(const MaxSdkConfiguration&)> handler) = 0;
    virtual void InitializeSdk() = 0;
    virtual bool IsInitialized() const = 0;

    virtual void SetBannerListener(MaxAdListener listener) = 0;
    virtual void SetInterstitialListener(MaxAdListener listener) = 0;
    virtual void SetRewardedListener(MaxAdListener listener) = 0;

    // Creates and loads a banner; it stays hidden until ShowBanner.
    virtual void CreateBanner(const std::string& adUnitId, AdPosition position) = 0;
    // "adaptive_banner" = "true" makes the banner a full-width adaptive strip.
    virtual void SetBannerExtraParameter(const std::string& adUnitId, const std::string& key,
                                         const std::string& value) = 0;
    virtual void SetBannerBackgroundColor(const std::string& adUnitId, Rgba colour) = 0;
    virtual void StartBannerAutoRefresh(const std::string& adUnitId) = 0;
    virtual void StopBannerAutoRefresh(const std::string& adUnitId) = 0;
    virtual void ShowBanner(const std::string& adUnitId) = 0;
    virtual void HideBanner(const std::string& adUnitId) = 0;
    virtual void DestroyBanner(const std::string& adUnitId) = 0;

    // A load while an ad of the unit is loaded or loading is ignored.
    virtual void LoadInterstitial(const std::string& adUnitId) = 0;
    virtual bool IsInterstitialReady(const std::string& adUnitId) const = 0;
    virtual void ShowInterstitial(const std::string& adUnitId,
                                  const std::string& placement = {}) = 0;

    virtual void LoadRewardedAd(const std::string& adUnitId) = 0;
    virtual bool IsRewardedAdReady(const std::string& adUnitId) const = 0;
    virtual void ShowRewardedAd(const std::string& adUnitId, const std::string& placement = {}) = 0;
};

}  // namespace sdk
