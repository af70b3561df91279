/*
 * Holds the player at the privacy policy and then passes control to the consent form. When the
 * popup is enabled it either finds the policy accepted, in which case it hands over, loads
 * gameplay and switches itself off, or it animates in and stops game time a moment later.
 * AcceptPolicy is the way out of that stop: it stores the acceptance, restarts time and hands
 * over. The stored acceptance is the state that both paths and the delayed stop look at.
 */
#include "game/screens/PrivacyStatus.h"

#include "engine/assets/field_codec.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/tween/tweens.h"
#include "game/analytics/AdEvents.h"
#include "game/analytics/Analytics.h"
#include "game/base/PlayerPrefsManager.h"
#include "game/consent/UmpManager.h"
#include "game/screens/MainMenu.h"
#include "game/services/ServiceManager.h"

namespace Quillmoth::Core {

namespace {
// The popup has popped in by then; from then on nothing on game time moves until accepted.
constexpr float kPauseAfter = 1.25f;
}  // namespace

void PrivacyStatus::OnEnable() {
    if (PlayerPrefsManager::PrivacyPolicyAccepted()) {
        HandOverToConsent();
        if (MainMenu* menu = mainMenu.Get()) menu->LoadGameplay();
        gameObject().SetActive(false);
        return;
    }
    Analytics::LogFirebase(AdEventName(AdEvents::Privacy_popup_shown));
    Analytics::LogAppMetrica(AdEventName(AdEvents::Privacy_popup_shown));
    if (engine::GameObject* panel = privacyPanel.Get()) {
        // Starting from zero gives the tween something to grow from; OutBack overshoots full size
        // slightly before settling.
        panel->transform().SetLocalScale({0, 0, 0});
        engine::Tweens::Scale(panel->transform(), 1, 1).SetEase(engine::Ease::OutBack);
    }
    // The pop takes one second, so stopping at 1.25 s leaves it a quarter second to spare. A stop
    // at 0.5 s would freeze the panel half grown.
    engine::Tweens::DelayedCall(this, kPauseAfter, [] {
        // Asked again because the player can accept before the pause is due. If they accept at 0.8
        // s and this call still runs at 1.25 s, stopping time then would leave the game frozen
        // with the popup already closed.
        if (!PlayerPrefsManager::PrivacyPolicyAccepted()) engine::Time::SetTimeScale(0);
    });
}

void PrivacyStatus::AcceptPolicy() {
    PlayerPrefsManager::SetPrivacyPolicyAccepted(true);
    // Undoes the delayed stop; when the player accepts before it came, the scale is 1 already and
    // nothing changes.
    engine::Time::SetTimeScale(1);
    playClickSound();
    Analytics::LogFirebase(AdEventName(AdEvents::Privacy_popup_closed));
    Analytics::LogAppMetrica(AdEventName(AdEvents::Privacy_popup_closed));
    HandOverToConsent();
    gameObject().SetActive(false);
}

// Both the service manager and its consent manager may be absent; the form is then skipped and the
// caller carries on.
void PrivacyStatus::HandOverToConsent() {
    if (ServiceManager* services = ServiceManager::instance)
        if (UmpManager* ump = services->umpManager.Get()) ump->ShowForm();
}

void PrivacyStatus::ClickPrivacyBtn() {
    playClickSound();
    if (ServiceManager* services = ServiceManager::instance) services->OpenPrivacyLink();
}

void PrivacyStatus::Feedback() {
    playClickSound();
    if (ServiceManager* services = ServiceManager::instance) services->Feedback();
}

void PrivacyStatus::playClickSound() {
    if (engine::AudioSource* audio = buttonClickAudioSource.Get()) audio->Play();
}

void PrivacyStatus::Bind(engine::ClassBuilder<PrivacyStatus>& c) {
    c.Field("buttonClickAudioSource", &PrivacyStatus::buttonClickAudioSource)
        .Field("privacyPanel", &PrivacyStatus::privacyPanel)
        .Field("mainMenu", &PrivacyStatus::mainMenu)
        .Method("AcceptPolicy", &PrivacyStatus::AcceptPolicy)
        .Method("ClickPrivacyBtn", &PrivacyStatus::ClickPrivacyBtn)
        .Method("Feedback", &PrivacyStatus::Feedback)
        .Method("playClickSound", &PrivacyStatus::playClickSound);
}

}  // namespace Quillmoth::Core

ENGINE_REGISTER(Quillmoth::Core::PrivacyStatus)
