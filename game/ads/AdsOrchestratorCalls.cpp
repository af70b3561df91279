// The ad orchestrator's answers to the calls in game/base/AdsCalls.h, installed before the
// game starts, so the folders below the ads reach the orchestrator without naming it.
#include "game/ads/AdsManager.h"
#include "game/base/AdsCalls.h"

namespace {

// The run's ad orchestrator, while it exists.
class Orchestrator final : public AdsCalls::Backend {
  public:
    bool Exists() override { return AdsManager::instance != nullptr; }
    void Initialize() override {
        if (AdsManager* ads = AdsManager::instance) ads->Initialize();
    }
    bool IsInitialized() override {
        return AdsManager::instance && AdsManager::instance->isInitialized;
    }
    bool IsInterstitialAvailable() override {
        return AdsManager::instance && AdsManager::instance->IsInterstitialAvailable();
    }
    void ShowInterstitial() override {
        if (AdsManager* ads = AdsManager::instance) ads->ShowInterstitial();
    }
    void ShowBanner() override {
        if (AdsManager* ads = AdsManager::instance) ads->ShowBanner();
    }
    bool CanShowAppOpen() override {
        return AdsManager::instance && AdsManager::instance->CanShowAppOpen();
    }
    void ShowAppOpen() override {
        if (AdsManager* ads = AdsManager::instance) ads->ShowAppOpen();
    }
    void ShowRewardedVideo(std::function<void()> rewardCallback) override {
        if (AdsManager* ads = AdsManager::instance)
            ads->ShowRewardedVideo(std::move(rewardCallback));
    }
    bool IsRewardedReady() override {
        return AdsManager::instance && AdsManager::instance->IsRewardedReady();
    }
    bool IsRewardDisplaying() override {
        return AdsManager::instance && AdsManager::instance->rewardIsDisplaying;
    }
    void ClearRewardDisplaying() override {
        if (AdsManager* ads = AdsManager::instance) ads->rewardIsDisplaying = false;
    }
};

// Object libraries keep every object file, so this runs in every program that links the game.
const bool installed = [] {
    static Orchestrator orchestrator;
    AdsCalls::UseOrchestrator(&orchestrator);
    return true;
}();

}  // namespace
