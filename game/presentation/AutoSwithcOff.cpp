/*
 * Starts a countdown to SwitchOff at each activation and cancels it at deactivation. In panel mode
 * the HUD's isPanelOpened flag is raised for that time.
 */
#include "game/presentation/AutoSwithcOff.h"

#include "engine/core/game_object.h"
#include "engine/tween/tweens.h"
#include "game/hud/UIManager.h"

void AutoSwithcOff::OnEnable() {
    if (isUIPanel)
        if (UIManager* hud = UIManager::Instance) hud->isPanelOpened = true;
    schedule_ = engine::Tweens::DelayedCall(this, deactivateAfterSeconds, [this] { SwitchOff(); });
}

void AutoSwithcOff::OnDisable() {
    // Reopening must get a full wait: closed after 3 of 5 seconds, the old call would otherwise
    // still be due 2 seconds later.
    schedule_.Kill();
}

void AutoSwithcOff::SwitchOff() {
    if (!isUIPanel) {
        gameObject().SetActive(false);
        return;
    }
    if (engine::GameObject* panel = uiPanel.Get()) panel->SetActive(false);
    if (UIManager* hud = UIManager::Instance) hud->isPanelOpened = false;
    // SwitchOff is also bound by name and can run ahead of the countdown, which must not repeat
    // it.
    schedule_.Kill();
}

void AutoSwithcOff::Bind(engine::ClassBuilder<AutoSwithcOff>& c) {
    c.Field("deactivateAfterSeconds", &AutoSwithcOff::deactivateAfterSeconds)
        .Field("isUIPanel", &AutoSwithcOff::isUIPanel)
        .Field("uiPanel", &AutoSwithcOff::uiPanel)
        .Method("SwitchOff", &AutoSwithcOff::SwitchOff);
}

ENGINE_REGISTER(AutoSwithcOff)
