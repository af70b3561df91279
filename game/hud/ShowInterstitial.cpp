#include "game/hud/ShowInterstitial.h"

#include "engine/tween/tweens.h"
#include "game/analytics/Analytics.h"
#include "game/base/ServiceHooks.h"
#include "game/hud/UIManager.h"

void ShowInterstitial::OnEnable() {
    if (showInterstitial) {
        ServiceHooks::ShowInterstitial();
        RaiseAndReport();
        return;
    }
    engine::Tweens::DelayedCall(this, delay, [this] {
        // The HUD asks for the interstitial itself when the player closes the panel.
        if (UIManager::Instance) {
            UIManager::Instance->OpenCloseDoingGreat(
                true, panelID, engine::WhileAlive(this, [this] { RaiseAndReport(); }));
            return;
        }
        // No HUD to show the panel on (a scene without one): what waits on it goes on.
        RaiseAndReport();
    });
}

void ShowInterstitial::RaiseAndReport() {
    onShowInterstitial.Invoke();
    Analytics::LogFirebase(eventPassString);
    Analytics::LogAppMetrica(eventPassString);
}

void ShowInterstitial::Bind(engine::ClassBuilder<ShowInterstitial>& c) {
    c.Field("panelID", &ShowInterstitial::panelID);
    c.Field("delay", &ShowInterstitial::delay);
    c.Field("onShowInterstitial", &ShowInterstitial::onShowInterstitial);
    c.Field("eventPassString", &ShowInterstitial::eventPassString);
    c.Field("showInterstitial", &ShowInterstitial::showInterstitial);
}

ENGINE_REGISTER(ShowInterstitial)
