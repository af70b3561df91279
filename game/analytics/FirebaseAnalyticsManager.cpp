/*
 * Runs the Firebase readiness check once and holds back callbacks until it has answered.
 * Initialize queues its callback under lock_, and only the first caller starts the check. The
 * answer is posted to the main thread, where CallInitializedCallbacks records the status, opens
 * the gate that LogEvent tests, and runs what was waiting. Later calls to Initialize are answered
 * at once with the stored status.
 */
#include "game/analytics/FirebaseAnalyticsManager.h"

#include "engine/core/log.h"
#include "engine/prefs/prefs_store.h"
#include "game/analytics/AdEvents.h"
#include "game/analytics/Analytics.h"
#include "game/base/PrefsKeys.h"
#include "game/base/ServiceHooks.h"
#include "sdk/core/main_thread_queue.h"

void FirebaseAnalyticsManager::Initialize() {
    Initialize(&FirebaseAnalyticsManager::OnInitialization);
}

void FirebaseAnalyticsManager::Initialize(Callback callback) {
    // The decisions are taken under the lock and acted on after it. The callback is moved away
    // only in the queueing branch, so it is still intact when answerNow is set. A call made while
    // the check is running only joins the queue.
    bool answerNow = false;
    bool startCheck = false;
    sdk::DependencyStatus status;
    {
        std::lock_guard guard(lock_);
        status = dependencyStatus_;
        if (initialized) {
            answerNow = true;
        } else {
            initializedCallbacks.push_back(std::move(callback));
            startCheck = !checkStarted_;
            checkStarted_ = true;
        }
    }
    // Callbacks run outside the lock: they log events, which read the flag under it.
    if (answerNow) {
        callback(status);
        return;
    }
    if (!startCheck) return;
    sdk::FirebaseAnalytics* service = Analytics::services().firebase;
    if (!service) {
        engine::Log::Warning("Firebase analytics is not connected; its events are dropped");
        // Posted like a real answer, so callbacks waiting without a service still run, later and
        // from the main-thread queue.
        sdk::MainThreadQueue::Shared().Post(
            [] { CallInitializedCallbacks(sdk::DependencyStatus::UnavailableMissing); });
        return;
    }
    service->CheckAndFixDependencies([](sdk::DependencyStatus checked) {
        sdk::MainThreadQueue::Shared().Post([checked] { CallInitializedCallbacks(checked); });
    });
}

void FirebaseAnalyticsManager::CallInitializedCallbacks(sdk::DependencyStatus status) {
    std::vector<Callback> waiting;
    {
        std::lock_guard guard(lock_);
        dependencyStatus_ = status;
        initialized = true;
        // Swapping empties the shared list, so each callback runs once, and it leaves the loop
        // below a private list to walk without the lock. std::mutex is not recursive: a callback
        // calling dependencyStatus() with lock_ still held would deadlock.
        waiting.swap(initializedCallbacks);
    }
    for (Callback& callback : waiting) callback(status);
}

void FirebaseAnalyticsManager::OnInitialization(sdk::DependencyStatus status) {
    if (status != sdk::DependencyStatus::Available)
        engine::Log::Warning(std::string("Firebase dependencies: ") +
                             sdk::DependencyStatusName(status));
    if (sdk::FirebaseAnalytics* service = Analytics::services().firebase)
        service->SetAnalyticsCollectionEnabled(true);
    ServiceHooks::StartAdsIfPrivacyAccepted();
    // A missing key reads as 0, so the event is sent on the first start; the stored 1 keeps later
    // starts from repeating it.
    if (engine::Prefs::GetInt(PrefsKeys::FirstOpenEvent, 0) == 0) {
        Analytics::LogFirebase(AdEventName(AdEvents::Launch_first_time));
        engine::Prefs::SetInt(PrefsKeys::FirstOpenEvent, 1);
        engine::Log::Info("FirstOpenEvent");
    }
}

bool FirebaseAnalyticsManager::LogEvent(std::string_view eventName,
                                        const std::vector<sdk::FirebaseParameter>& property) {
    if (!initialized) return false;
    if (sdk::FirebaseAnalytics* service = Analytics::services().firebase)
        service->LogEvent(std::string(eventName), property);
    return true;
}

sdk::DependencyStatus FirebaseAnalyticsManager::dependencyStatus() {
    std::lock_guard guard(lock_);
    return dependencyStatus_;
}

void FirebaseAnalyticsManager::ResetForTests() {
    std::lock_guard guard(lock_);
    initialized = false;
    checkStarted_ = false;
    initializedCallbacks.clear();
    dependencyStatus_ = sdk::DependencyStatus::UnavailableOther;
}
