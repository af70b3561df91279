/*
 * Gives the game one set of ad calls that hides who answers them. The free functions forward to
 * the backend chosen by Current, which is the one set with UseBackend or else an adapter around
 * AdsManager. The choice is made anew on each call, so a backend can be swapped while the game
 * runs.
 */
#include "game/services/AdsCalls.h"

#include "game/ads/AdsManager.h"

namespace AdsCalls {

namespace {

// The run's ad orchestrator, while it exists.
class Orchestrator final : public Backend {
  public:
    // The adapter looks up AdsManager::instance on each call and keeps no pointer of its own.
    // Without a manager the questions answer false and the commands do nothing, so callers need no
    // check first.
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
};

// Not owned: whoever sets a backend keeps it alive until it is replaced.
Backend* override_ = nullptr;

Backend& Current() {
    // Created on the first call and kept for the run; it has no state, so switching to an override
    // and back loses nothing.
    static Orchestrator orchestrator;
    return override_ ? *override_ : orchestrator;
}

}  // namespace

void UseBackend(Backend* backend) {
    // Null brings back the AdsManager adapter.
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

}  // namespace AdsCalls
