#pragma once

#include <memory>

#include "engine/assets/registry.h"
#include "engine/core/component.h"
#include "engine/core/routine.h"

namespace sdk {
class ConsentForm;
class ConsentSdk;
}  // namespace sdk

// Asks the advertising-consent service for the player's status, shows its form once the
// privacy policy is accepted and consent is required, and starts the ads when consent is
// settled, or at the latest 10 s after the form was asked for.
class UmpManager : public engine::Component {
    ENGINE_COMPONENT(UmpManager, "UmpManager")

    std::shared_ptr<sdk::ConsentForm> consentForm;

    void Start() override;

    void LoadUMP();
    void ShowForm();
    void InitializeAds();

    // The consent service used; the run's own unless a test sets one.
    sdk::ConsentSdk* consent = nullptr;

  private:
    engine::Routine StartAfterDelay();
    engine::Routine WaitForForm();
    void LoadForm();
    void ShowLoadedForm();
    sdk::ConsentSdk& Sdk();
};
