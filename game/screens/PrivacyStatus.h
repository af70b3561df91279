#pragma once

#include "engine/assets/registry.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class AudioSource;
}
class MainMenu;

namespace Quillmoth::Core {

// The privacy popup shown on every launch until the player accepts the privacy policy. It
// stops game time shortly after it appears, records the acceptance, offers the policy page
// and a feedback mail, and hands over to the consent flow.
class PrivacyStatus : public engine::Component {
    ENGINE_COMPONENT(PrivacyStatus, "PrivacyStatus")

    engine::Ref<engine::AudioSource> buttonClickAudioSource;
    engine::Ref<engine::GameObject> privacyPanel;
    engine::Ref<MainMenu> mainMenu;  // optional

    void OnEnable() override;

    void AcceptPolicy();
    void ClickPrivacyBtn();
    void Feedback();
    void playClickSound();

  private:
    void HandOverToConsent();
};

}  // namespace Quillmoth::Core
