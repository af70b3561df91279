/*
 * Mirrors the consent service's form state onto a panel every frame and passes the player's answer
 * back to the service. Both buttons end in the same method, differing only in the flag they send.
 */
#include "game/consent/ConsentDialog.h"

#include "engine/assets/field_codec.h"
#include "engine/core/game_object.h"
#include "game/base/VendorServices.h"
#include "sdk/consent/consent_sandbox.h"

// Looked up on first use and then kept, so a service set beforehand is the one that stays in use.
sdk::ConsentSandbox& ConsentDialog::Sdk() {
    if (!consent) consent = VendorServices::Get().consent.get();
    return *consent;
}

void ConsentDialog::Update() {
    engine::GameObject* panel = formPanel.Get();
    if (!panel) return;
    const bool showing = Sdk().IsFormShowing();
    if (panel->activeSelf() != showing) panel->SetActive(showing);
}

void ConsentDialog::AcceptPersonalisedAds() {
    Answer(true);
}

void ConsentDialog::DeclinePersonalisedAds() {
    Answer(false);
}

void ConsentDialog::Answer(bool accept) {
    // A tap that comes when no form is up, such as a second one after the answer, must not send
    // another choice.
    if (!Sdk().IsFormShowing()) return;
    Sdk().Choose(accept);
    // Hidden right away instead of waiting for the next Update to notice the change.
    if (engine::GameObject* panel = formPanel.Get()) panel->SetActive(false);
}

void ConsentDialog::Bind(engine::ClassBuilder<ConsentDialog>& c) {
    c.Field("formPanel", &ConsentDialog::formPanel)
        .Method("AcceptPersonalisedAds", &ConsentDialog::AcceptPersonalisedAds)
        .Method("DeclinePersonalisedAds", &ConsentDialog::DeclinePersonalisedAds);
}

ENGINE_REGISTER(ConsentDialog)
