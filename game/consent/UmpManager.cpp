/*
 * Runs the consent flow in steps: a short wait, a status request, loading the form, showing it,
 * then starting the ads. The loaded form is kept in a member, which links the loading side to
 * ShowForm, whichever comes first. Failures are only logged, and once ShowForm has run its safety
 * timer still starts the ads. Service callbacks that need the manager hold a weak reference,
 * because an answer can arrive after it has been destroyed.
 */
#include "game/consent/UmpManager.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/number_text.h"
#include "engine/core/time.h"
#include "engine/prefs/prefs_store.h"
#include "engine/tween/tweens.h"
#include "game/base/AdsCalls.h"
#include "game/base/PlayerPrefsManager.h"
#include "game/base/PrefsKeys.h"
#include "game/base/VendorServices.h"
#include "sdk/consent/consent_sdk.h"

namespace {

// Ads start this long after the form was asked for, even if it never answers.
constexpr float kAdsSafetyDelay = 10;
// How long a form that is still loading is waited for.
constexpr float kFormWait = 5;

std::string Describe(const sdk::FormError& error) {
    return std::to_string(error.errorCode) + " " + error.message;
}

}  // namespace

sdk::ConsentSdk& UmpManager::Sdk() {
    if (!consent) consent = VendorServices::Get().consent.get();
    return *consent;
}

void UmpManager::Start() {
    StartRoutine(StartAfterDelay());
}

engine::Routine UmpManager::StartAfterDelay() {
    co_await engine::WaitForSeconds{2};
    LoadUMP();
}

void UmpManager::LoadUMP() {
    // A fresh install forgets any consent a previous install left on the device.
    if (engine::Prefs::GetInt(PrefsKeys::UmpManager, 0) == 0) {
        // Must come before the request below, or the reset would wipe the status just fetched. The
        // stored 1 keeps later launches from resetting again.
        Sdk().Reset();
        engine::Prefs::SetInt(PrefsKeys::UmpManager, 1);
    }
    sdk::ConsentRequestParameters request;
    request.tagForUnderAgeOfConsent = false;
    request.consentDebugSettings.debugGeography = sdk::DebugGeography::EEA;
    request.consentDebugSettings.testDeviceHashedIds =
        VendorServices::Config().consentTestDeviceHashedIds;
    const engine::Ref<UmpManager> self(this);
    Sdk().RequestConsentInfoUpdate(request, [self](std::optional<sdk::FormError> error) {
        UmpManager* manager = self.Get();
        if (!manager) return;
        // No form is loaded after a failed update, so consentForm stays null and a later ShowForm
        // that needs one runs out its wait.
        if (error) {
            engine::Log::Error("Consent information update failed: " + Describe(*error));
            return;
        }
        if (manager->Sdk().IsConsentFormAvailable()) manager->LoadForm();
    });
}

void UmpManager::LoadForm() {
    const engine::Ref<UmpManager> self(this);
    Sdk().LoadConsentForm(
        [self](std::shared_ptr<sdk::ConsentForm> form, std::optional<sdk::FormError> error) {
            UmpManager* manager = self.Get();
            if (!manager) return;
            if (error) {
                engine::Log::Error("Consent form failed to load: " + Describe(*error));
                return;
            }
            // Stored even when the policy is not yet accepted: the form then stays ready for a
            // later ShowForm call, which can show it without waiting.
            manager->consentForm = std::move(form);
            if (PlayerPrefsManager::PrivacyPolicyAccepted()) manager->ShowForm();
        });
}

// Chooses between three paths: consent required with a form loaded shows it now, required without
// one waits for it, and any other status starts the ads at once.
void UmpManager::ShowForm() {
    if (Sdk().GetConsentStatus() == sdk::ConsentStatus::Required) {
        if (consentForm)
            ShowLoadedForm();
        else
            StartRoutine(WaitForForm());
    } else {
        InitializeAds();
    }
    // Set on every path, including the one that has just started the ads, so AdsCalls::Initialize
    // can be called more than once and has to tolerate that.
    engine::Tweens::DelayedCall(this, kAdsSafetyDelay, [this] { InitializeAds(); });
}

void UmpManager::ShowLoadedForm() {
    // The callback captures nothing, so it works even if the manager is gone. On an error it does
    // not start the ads itself; that is left to the safety timer.
    consentForm->Show([](std::optional<sdk::FormError> error) {
        if (error) {
            engine::Log::Error("Consent form could not be shown: " + Describe(*error));
            return;
        }
        engine::Log::Info("Consent Form Showing");
        if (AdsCalls::Exists()) AdsCalls::Initialize();
    });
}

// Ends as soon as LoadForm stores a form or after 5 s of game time. A form arriving at 1.2 s is
// shown on the next frame check; if none has come by 5 s, the ads start without it. While
// deltaTime is 0 the timer stands still and the wait goes on.
engine::Routine UmpManager::WaitForForm() {
    float timer = 0;
    engine::Log::Info("Timer is being called " + engine::NumberText(timer));
    // Game time, as the game's other waits: the form is asked for once the popup has given the
    // game its time back.
    while (!consentForm && timer < kFormWait) {
        co_await engine::NextFrame{};
        timer += engine::Time::deltaTime();
    }
    engine::Log::Info("Timer is Done " + engine::NumberText(timer) +
                      " and consent form is being called " +
                      (consentForm ? "(loaded form)" : "(no form)"));
    if (consentForm)
        ShowLoadedForm();
    else
        InitializeAds();
}

void UmpManager::InitializeAds() {
    // Without an ads object in the scene this does nothing, and nothing here retries it later.
    if (AdsCalls::Exists()) AdsCalls::Initialize();
}

void UmpManager::Bind(engine::ClassBuilder<UmpManager>& c) {
    c.Method("LoadUMP", &UmpManager::LoadUMP)
        .Method("ShowForm", &UmpManager::ShowForm)
        .Method("InitializeAds", &UmpManager::InitializeAds);
}

ENGINE_REGISTER(UmpManager)
