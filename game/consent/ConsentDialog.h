#pragma once

#include "engine/assets/registry.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace sdk {
class ConsentSandbox;
}

// The advertising-consent form as the game draws it: its panel is up while the consent
// service has a form on screen, and its two buttons give the player's answer.
class ConsentDialog : public engine::Component {
    ENGINE_COMPONENT(ConsentDialog, "ConsentDialog")

    engine::Ref<engine::GameObject> formPanel;

    // The consent service whose form this draws; the run's own unless a test sets one.
    sdk::ConsentSandbox* consent = nullptr;

    void Update() override;

    void AcceptPersonalisedAds();
    void DeclinePersonalisedAds();

  private:
    sdk::ConsentSandbox& Sdk();
    void Answer(bool accept);
};
