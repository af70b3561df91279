#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "sdk/ads/admob_sdk.h"
#include "sdk/core/sdk_clock.h"

// The ad shown when the app opens or comes back to the front (AdMob). A loaded ad goes stale
// after four hours and is then never shown.
class AppOpenAdController : public engine::Component {
  public:
    std::string adUnitId;
    std::chrono::milliseconds TIMEOUT = std::chrono::hours(4);
    int64_t expireTime = 0;  // on the wall clock, in ms
    std::shared_ptr<sdk::AdMobFullScreenAd> appOpenAd;
    int failTries = 0;

    // The network and the clock that ages the loaded ad (null: the wall clock, which runs on
    // while the device sleeps).
    void Setup(sdk::AdMobSdk* sdk, std::shared_ptr<sdk::SdkClock> clock = nullptr);

    void LoadAd();
    bool CanShowAd() const;
    void ShowAd();
    void DestroyAd();

    // The app went to the background (true) or came back (false).
    void OnApplicationPause(bool pauseStatus) override;

    const char* TypeName() const override { return "AppOpenAdController"; }

  private:
    int64_t NowMs() const;

    sdk::AdMobSdk* sdk_ = nullptr;
    std::shared_ptr<sdk::SdkClock> clock_;
};
