#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string_view>
#include <vector>

#include "sdk/analytics/firebase_analytics.h"

// Start-up of the main analytics service and the door every Firebase event goes through.
// The service's readiness check answers on one of its own threads; the answer is handed to
// the main thread, where the waiting callbacks run. Until then events are dropped: the
// service keeps no queue.
class FirebaseAnalyticsManager {
  public:
    FirebaseAnalyticsManager() = delete;

    // True once the readiness check has answered, whatever it said. Written on the main
    // thread only, under the callbacks' lock; other parts read it to wait for the service.
    static inline std::atomic<bool> initialized{false};

    static void Initialize();
    // Logs with the service when it is ready; drops the event otherwise. True when logged.
    static bool LogEvent(std::string_view eventName,
                         const std::vector<sdk::FirebaseParameter>& property);

    static sdk::DependencyStatus dependencyStatus();

    // Forgets the start-up, as at a new launch (tests).
    static void ResetForTests();

  private:
    using Callback = std::function<void(sdk::DependencyStatus)>;

    static void Initialize(Callback callback);
    static void OnInitialization(sdk::DependencyStatus dependencyStatus);
    static void CallInitializedCallbacks(sdk::DependencyStatus status);

    static inline sdk::DependencyStatus dependencyStatus_ = sdk::DependencyStatus::UnavailableOther;
    static inline std::vector<Callback> initializedCallbacks;
    static inline bool checkStarted_ = false;
    static inline std::mutex lock_;  // guards the three fields above and `initialized`
};
