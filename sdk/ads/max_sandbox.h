#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <utility>

#include "sdk/ads/ad_sandbox.h"
#include "sdk/ads/max_sdk.h"

namespace sdk {

// The mediation network without a network: ads come from the sandbox settings and the game
// draws them (testAds()). Events run on the network's own thread.
class MaxSandbox final : public MaxSdk {
  public:
    explicit MaxSandbox(AdSandboxSettings settings = {}, SandboxOptions options = {});
    ~MaxSandbox() override;
    // Stops the service's thread: nothing it has not run yet runs, later calls are dropped.
    // The destructor does it too; the services stop all their threads before any of them goes.
    void Shutdown();

    // Behaviour from the "max" object of <data folder>/ads_sandbox.json.
    static std::unique_ptr<MaxSandbox> FromDataFolder(SandboxOptions options = {});

    void SetSdkKey(const std::string& sdkKey) override;
    void SetTestDeviceAdvertisingIdentifiers(std::vector<std::string> ids) override;
    void SetInvokeEventsOnMainThread(bool onMainThread) override;
    void SetOnSdkInitialized(std::function<void(const MaxSdkConfiguration&)> handler) override;
    void InitializeSdk() override;
    bool IsInitialized() const override;

    void SetBannerListener(MaxAdListener listener) override;
    void SetInterstitialListener(MaxAdListener listener) override;
    void SetRewardedListener(MaxAdListener listener) override;

    void CreateBanner(const std::string& adUnitId, AdPosition position) override;
    void SetBannerExtraParameter(const std::string& adUnitId, const std::string& key,
                                 const std::string& value) override;
    void SetBannerBackgroundColor(const std::string& adUnitId, Rgba colour) override;
    void StartBannerAutoRefresh(const std::string& adUnitId) override;
    void StopBannerAutoRefresh(const std::string& adUnitId) override;
    void ShowBanner(const std::string& adUnitId) override;
    void HideBanner(const std::string& adUnitId) override;
    void DestroyBanner(const std::string& adUnitId) override;

    void LoadInterstitial(const std::string& adUnitId) override;
    bool IsInterstitialReady(const std::string& adUnitId) const override;
    void ShowInterstitial(const std::string& adUnitId, const std::string& placement) override;

    void LoadRewardedAd(const std::string& adUnitId) override;
    bool IsRewardedAdReady(const std::string& adUnitId) const override;
    void ShowRewardedAd(const std::string& adUnitId, const std::string& placement) override;

    // Sandbox controls.
    TestAdSurface& testAds() { return engine_; }
    void SetSettings(AdSandboxSettings settings) { engine_.SetSettings(std::move(settings)); }
    void WaitIdle() { engine_.WaitIdle(); }
    std::vector<std::string> testDeviceIds() const;
    // A well-formed key: 86 letters, digits, '_' or '-'.
    static bool IsWellFormedSdkKey(const std::string& sdkKey);

  private:
    using Slot = std::pair<AdKind, std::string>;  // kind and ad unit

    void OnEvent(const AdEvent& event);
    int IdOf(AdKind kind, const std::string& adUnitId) const;
    void LoadFullScreen(AdKind kind, const std::string& adUnitId);
    void ShowFullScreen(AdKind kind, const std::string& adUnitId, const std::string& placement);
    MaxAdInfo InfoFor(const AdEvent& event) const;

    mutable std::mutex mutex_;
    std::string sdkKey_;  // never logged
    std::vector<std::string> testDeviceIds_;
    std::function<void(const MaxSdkConfiguration&)> onInitialized_;
    std::map<AdKind, MaxAdListener> listeners_;
    std::map<Slot, int> slots_;  // the current ad of each unit
    std::map<std::string, std::map<std::string, std::string>> bannerParameters_;
    bool initialising_ = false;

    AdSandbox engine_;  // last: its thread stops first
};

}  // namespace sdk
