/*
 * Waits out a delay, then opens the HUD's stay-tuned panel as a rating request if the player has
 * not rated.
 */
#include "game/screens/PopupUtility.h"

#include "engine/tween/tweens.h"
#include "game/base/SettingsState.h"
#include "game/hud/UIManager.h"

void PopupUtility::ShowRateUS(float delay) {
    engine::Tweens::DelayedCall(this, delay, [] {
        // Checked when the delay ends, so a rating given during the wait still cancels the popup.
        if (SettingsState::IsRated()) return;
        UIManager* hud = UIManager::Instance;
        if (!hud) return;
        hud->StayTunedPopup(true, false);
        // RateUs::CloseRateUs reads this flag and then just hides the panel, whatever the level.
        hud->isRateUsOpened = true;
    });
}

void PopupUtility::Bind(engine::ClassBuilder<PopupUtility>& c) {
    c.Method("ShowRateUS", &PopupUtility::ShowRateUS);
}

ENGINE_REGISTER(PopupUtility)
