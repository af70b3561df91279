#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sdk/ads/ad_types.h"

namespace sdk {

enum class AdMobContentRating { Unspecified, G, PG, T, MA };
enum class ChildDirectedTreatment { Unspecified, False, True };

struct AdMobRequestConfiguration {
    AdMobContentRating maxAdContentRating = AdMobContentRating::Unspecified;
    ChildDirectedTreatment tagForChildDirectedTreatment = ChildDirectedTreatment::Unspecified;
    std::vector<std::string> testDeviceIds;
};

struct AdMobInitStatus {
    bool ready = false;
};

enum class AdValuePrecision { Unknown, Estimated, PublisherProvided, Precise };

// What one paid event earned: micros of the currency (1,000,000 micros = 1 unit).
struct AdMobAdValue {
    int64_t valueMicros = 0;
    std::string currencyCode;
    AdValuePrecision precision = AdValuePrecision::Unknown;
};

struct AdMobError {
    int code = 0;
    std::string domain;
    std::string message;
    // "Code: <code>, Domain: <domain>, Message: <message>", for log lines.
    std::string ToString() const;
};

struct AdMobReward {
    std::string type;
    double amount = 0;
};

// Banner view events. They run on the network's own thread unless events were asked onto
// the main thread.
struct AdMobBannerListener {
    std::function<void()> onBannerAdLoaded;
    std::function<void(const AdMobError&)> onBannerAdLoadFailed;
    std::function<void(const AdMobAdValue&)> onAdPaid;
    std::function<void()> onAdImpressionRecorded;
    std::function<void()> onAdClicked;
    std::function<void()> onAdFullScreenContentOpened;  // the player followed the banner
    std::function<void()> onAdFullScreenContentClosed;  // and came back
};

// Events of a full-screen ad (interstitial, rewarded, app-open).
struct AdMobFullScreenListener {
    std::function<void(const AdMobAdValue&)> onAdPaid;
    std::function<void()> onAdImpressionRecorded;
    std::function<void()> onAdClicked;
    std::function<void()> onAdFullScreenContentOpened;
    std::function<void()> onAdFullScreenContentClosed;
    std::function<void(const AdMobError&)> onAdFullScreenContentFailed;
};

class AdMobBannerView {
  public:
    virtual ~AdMobBannerView() = default;
    virtual void SetListener(AdMobBannerListener listener) = 0;
    // Another party watching what the banner earns (an analytics service's own ad-revenue
    // tracking), called next to the listener, on the SDK's thread, until the view is destroyed.
    virtual void AddPaidObserver(std::function<void(const AdMobAdValue&)> observer) = 0;
    // Loads (or reloads) the banner; a view is visible until hidden.
    virtual void LoadAd() = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual void Destroy() = 0;
    virtual const std::string& adUnitId() const = 0;
    virtual AdSize size() const = 0;
    virtual AdPosition position() const = 0;
};

// A loaded interstitial, rewarded or app-open ad; it can be shown once.
class AdMobFullScreenAd {
  public:
    virtual ~AdMobFullScreenAd() = default;
    virtual AdKind kind() const = 0;
    virtual const std::string& adUnitId() const = 0;
    virtual void SetListener(AdMobFullScreenListener listener) = 0;
    virtual bool CanShowAd() const = 0;
    virtual void Show() = 0;
    // For rewarded ads: onUserEarnedReward runs when the player has earned the reward.
    virtual void Show(std::function<void(const AdMobReward&)> onUserEarnedReward) = 0;
    virtual std::string ResponseInfo() const = 0;
    virtual void Destroy() = 0;
};

// Exactly one of the two is set.
using AdMobLoadCallback =
    std::function<void(std::shared_ptr<AdMobFullScreenAd> ad, std::optional<AdMobError> error)>;

// The fallback ad network (and the only one on low-end devices): banner, interstitial,
// rewarded and app-open ads. Called from the main thread; answers arrive on the network's
// thread unless SetRaiseAdEventsOnMainThread(true).
class AdMobSdk {
  public:
    virtual ~AdMobSdk() = default;

    virtual void SetRequestConfiguration(AdMobRequestConfiguration configuration) = 0;
    virtual void SetRaiseAdEventsOnMainThread(bool onMainThread) = 0;
    virtual void Initialize(std::function<void(const AdMobInitStatus&)> onComplete) = 0;

    virtual std::shared_ptr<AdMobBannerView> CreateBannerView(const std::string& adUnitId,
                                                              AdSize size, AdPosition position) = 0;
    virtual void LoadInterstitialAd(const std::string& adUnitId, AdMobLoadCallback onLoaded) = 0;
    virtual void LoadRewardedAd(const std::string& adUnitId, AdMobLoadCallback onLoaded) = 0;
    virtual void LoadAppOpenAd(const std::string& adUnitId, AdMobLoadCallback onLoaded) = 0;
};

}  // namespace sdk
