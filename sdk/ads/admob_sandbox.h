#pragma once

#include <memory>
#include <string>

#include "sdk/ads/ad_sandbox.h"
#include "sdk/ads/admob_sdk.h"

namespace sdk {

// The fallback network without a network: ads come from the sandbox settings and the game
// draws them (testAds()). Ad objects handed out stay safe to call after the sandbox is gone;
// they then do nothing.
class AdMobSandbox final : public AdMobSdk {
  public:
    // appId comes from the service configuration; without one initialisation fails.
    explicit AdMobSandbox(std::string appId, AdSandboxSettings settings = {},
                          SandboxOptions options = {});
    ~AdMobSandbox() override;
    // Stops the service's thread: nothing it has not run yet runs, later calls are dropped.
    // The destructor does it too; the services stop all their threads before any of them goes.
    void Shutdown();

    // Behaviour from the "admob" object of <data folder>/ads_sandbox.json.
    static std::unique_ptr<AdMobSandbox> FromDataFolder(std::string appId,
                                                        SandboxOptions options = {});

    void SetRequestConfiguration(AdMobRequestConfiguration configuration) override;
    void SetRaiseAdEventsOnMainThread(bool onMainThread) override;
    void Initialize(std::function<void(const AdMobInitStatus&)> onComplete) override;
    std::shared_ptr<AdMobBannerView> CreateBannerView(const std::string& adUnitId, AdSize size,
                                                      AdPosition position) override;
    void LoadInterstitialAd(const std::string& adUnitId, AdMobLoadCallback onLoaded) override;
    void LoadRewardedAd(const std::string& adUnitId, AdMobLoadCallback onLoaded) override;
    void LoadAppOpenAd(const std::string& adUnitId, AdMobLoadCallback onLoaded) override;

    // Sandbox controls.
    TestAdSurface& testAds();
    void SetSettings(AdSandboxSettings settings);
    void WaitIdle();
    AdMobRequestConfiguration requestConfiguration() const;

    struct Shared;  // what the sandbox and its ad objects share

  private:
    void LoadFullScreen(AdKind kind, const std::string& adUnitId, AdMobLoadCallback onLoaded);

    std::shared_ptr<Shared> shared_;
};

}  // namespace sdk
