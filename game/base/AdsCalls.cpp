/*
 * Forwards each ad request to whichever Backend is current. Current() picks it anew on every call,
 * so a newly installed backend takes effect with the next request.
 */
#include "game/base/AdsCalls.h"

namespace AdsCalls {

namespace {

// Answers while no orchestrator is linked in: nothing exists, nothing is shown.
class Nothing final : public Backend {
  public:
    // The rewarded calls are not overridden here, so they fall back to Backend's defaults: no ad
    // is ready and a reward callback is dropped without running.
    bool Exists() override { return false; }
    void Initialize() override {}
    bool IsInitialized() override { return false; }
    bool IsInterstitialAvailable() override { return false; }
    void ShowInterstitial() override {}
    void ShowBanner() override {}
    bool CanShowAppOpen() override { return false; }
    void ShowAppOpen() override {}
};

Backend* orchestrator_ = nullptr;
Backend* override_ = nullptr;

// The override wins over the orchestrator, and Nothing answers when both are null, so callers need
// no null check.
Backend& Current() {
    static Nothing nothing;
    if (override_) return *override_;
    return orchestrator_ ? *orchestrator_ : nothing;
}

}  // namespace

// The pointer is kept without ownership: the backend must outlive its use here or be replaced by
// null first.
void UseOrchestrator(Backend* orchestrator) {
    orchestrator_ = orchestrator;
}

void UseBackend(Backend* backend) {
    override_ = backend;
}

bool Exists() {
    return Current().Exists();
}
void Initialize() {
    Current().Initialize();
}
bool IsInitialized() {
    return Current().IsInitialized();
}
bool IsInterstitialAvailable() {
    return Current().IsInterstitialAvailable();
}
void ShowInterstitial() {
    Current().ShowInterstitial();
}
void ShowBanner() {
    Current().ShowBanner();
}
bool CanShowAppOpen() {
    return Current().CanShowAppOpen();
}
void ShowAppOpen() {
    Current().ShowAppOpen();
}
void ShowRewardedVideo(std::function<void()> rewardCallback) {
    Current().ShowRewardedVideo(std::move(rewardCallback));
}
bool IsRewardedReady() {
    return Current().IsRewardedReady();
}
bool IsRewardDisplaying() {
    return Current().IsRewardDisplaying();
}
void ClearRewardDisplaying() {
    Current().ClearRewardDisplaying();
}

}  // namespace AdsCalls
