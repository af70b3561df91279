#pragma once

#include <atomic>
#include <memory>
#include <mutex>

#include "sdk/analytics/firebase_analytics.h"
#include "sdk/analytics/journal.h"
#include "sdk/core/sandbox_options.h"
#include "sdk/core/sdk_thread.h"

namespace sdk {

// The analytics service as a journal writer: every event collected goes to the journal under
// "firebase", its parameters as a JSON object in their order. The start-up check answers from
// the client's own thread after a short delay (200 ms unless set).
class FirebaseAnalyticsClient final : public FirebaseAnalytics {
  public:
    explicit FirebaseAnalyticsClient(std::shared_ptr<Journal> journal, SandboxOptions options = {});
    ~FirebaseAnalyticsClient() override;

    // Stops the client's thread (the destructor does it too).
    void Shutdown() { thread_.Stop(); }

    void CheckAndFixDependencies(std::function<void(DependencyStatus)> onChecked) override;
    void SetAnalyticsCollectionEnabled(bool enabled) override;
    void LogEvent(const std::string& name,
                  const std::vector<FirebaseParameter>& parameters = {}) override;

    // Sandbox controls: what the check reports and how long it takes.
    void SetReadiness(DependencyStatus status, int64_t delayMs);
    bool collectionEnabled() const { return collectionEnabled_; }
    void WaitIdle() { thread_.WaitIdle(); }

  private:
    std::shared_ptr<Journal> journal_;
    std::atomic<bool> collectionEnabled_{true};
    std::mutex mutex_;
    DependencyStatus readiness_ = DependencyStatus::Available;
    int64_t readinessDelayMs_ = 200;
    SdkThread thread_;  // last: it stops first
};

}  // namespace sdk
