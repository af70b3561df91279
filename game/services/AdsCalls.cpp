#include "game/services/AdsCalls.h"

namespace AdsCalls {

namespace {

// The ad orchestrator is not part of this build yet: every request is a no-op and every
// question answers "no", which is how the game behaves when the orchestrator is missing.
class NoOrchestrator final : public Backend {
  public:
    bool Exists() override { return false; }
    void Initialize() override {}
    bool IsInitialized() override { return false; }
    bool IsInterstitialAvailable() override { return false; }
    void ShowInterstitial() override {}
    void ShowBanner() override {}
    bool CanShowAppOpen() override { return false; }
    void ShowAppOpen() override {}
};

Backend* override_ = nullptr;

Backend& Current() {
    static NoOrchestrator orchestrator;
    return override_ ? *override_ : orchestrator;
}

}  // namespace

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

}  // namespace AdsCalls
