#pragma once

#include <atomic>
#include <memory>

#include "sdk/analytics/game_analytics.h"
#include "sdk/analytics/journal.h"
#include "sdk/core/secret_text.h"

namespace sdk {

// Writes progression events to the journal under "gameanalytics", named like the service's
// own event ids ("Start:L1:Mud1"). Like the service, it drops events that come before
// Initialize() and cannot be initialised without its game key and secret key.
class GameAnalyticsClient final : public GameAnalytics {
  public:
    GameAnalyticsClient(std::shared_ptr<Journal> journal, SecretText gameKey, SecretText secretKey);

    void Initialize() override;
    bool IsInitialized() const override { return initializedFlag_->load(); }
    void NewProgressionEvent(ProgressionStatus status, const std::string& progression01,
                             const std::string& progression02 = {},
                             const std::string& progression03 = {}) override;
    // Impressions are written as "Impression:admob:banner" with the unit, value and currency;
    // like progression events they are dropped before Initialize().
    void SubscribeAdMobImpressions(const std::string& adUnitId, AdMobBannerView& view) override;

  private:
    std::shared_ptr<Journal> journal_;
    SecretText gameKey_;
    SecretText secretKey_;
    // Shared with the impression observers, which run on ad SDK threads.
    std::shared_ptr<std::atomic<bool>> initializedFlag_ =
        std::make_shared<std::atomic<bool>>(false);
};

}  // namespace sdk
