#pragma once

#include <functional>

// The few requests the app services, the consent flow and the splash make of the ad
// orchestrator, in one place, so none of them depends on how the orchestrator is reached.
// Each call does nothing (or answers false) while no orchestrator exists.
namespace AdsCalls {

bool Exists();
// Starts the ad networks; only the orchestrator's first call acts.
void Initialize();
bool IsInitialized();
bool IsInterstitialAvailable();
void ShowInterstitial();
// The bottom banner, adaptive size.
void ShowBanner();
bool CanShowAppOpen();
void ShowAppOpen();
// A rewarded ad from the first network that has one; rewardCallback runs once, when the
// player has earned the reward. Nothing happens when no ad is ready.
void ShowRewardedVideo(std::function<void()> rewardCallback);
bool IsRewardedReady();
// A rewarded ad is on screen (a second press on a reward button is ignored meanwhile).
bool IsRewardDisplaying();
void ClearRewardDisplaying();

// What answers the calls instead of the orchestrator (tests); null goes back to it.
class Backend {
  public:
    virtual ~Backend() = default;
    virtual bool Exists() = 0;
    virtual void Initialize() = 0;
    virtual bool IsInitialized() = 0;
    virtual bool IsInterstitialAvailable() = 0;
    virtual void ShowInterstitial() = 0;
    virtual void ShowBanner() = 0;
    virtual bool CanShowAppOpen() = 0;
    virtual void ShowAppOpen() = 0;
    virtual void ShowRewardedVideo(std::function<void()>) {}
    virtual bool IsRewardedReady() { return false; }
    virtual bool IsRewardDisplaying() { return false; }
    virtual void ClearRewardDisplaying() {}
};
void UseBackend(Backend* backend);
// The ad orchestrator's own answers, installed by the ads folder at start-up.
void UseOrchestrator(Backend* orchestrator);

}  // namespace AdsCalls
