/*
 * Polls the network on a timer and sets the HUD's isInternetPanel flag and the popup to match.
 * Start hides the popup and arms the timer, Update counts it down, and Check applies the result
 * and picks the next interval. Without a popup at Start, started_ stays false and Update does
 * nothing.
 */
#include "game/screens/InternetCheck.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/device/device.h"
#include "game/hud/UIManager.h"
#include "game/services/ServiceManager.h"

using Quillmoth::Core::ServiceManager;

void InternetCheck::Start() {
    if (!noInternetPopup.Get()) {
        engine::Log::Warning("No Internet Popup is not assigned.");
        return;
    }
    started_ = true;
    noInternetPopup->SetActive(false);
    timer = currentCheckInterval = checkInterval;
}

void InternetCheck::Update() {
    if (!started_) return;
    ServiceManager* services = ServiceManager::instance;
    // The countdown stands still while this holds and later resumes from where it stopped.
    if (!services || !services->isDisplayNoInternet) return;
    timer -= engine::Time::deltaTime();
    if (timer > 0) return;
    Check();
    // Read after Check, which may have just changed it: with checkInterval 5, an offline result
    // makes the next wait 2.5 seconds.
    timer = currentCheckInterval;
}

void InternetCheck::OnDisable() {
    // A watchdog that stops watching must not leave the game ignoring taps.
    if (UIManager* hud = UIManager::Instance) hud->isInternetPanel = false;
    if (engine::GameObject* popup = noInternetPopup.Get()) popup->SetActive(false);
}

void InternetCheck::Check() {
    const bool online = engine::Device::reachability() != engine::Reachability::NotReachable;
    if (UIManager* hud = UIManager::Instance) hud->isInternetPanel = !online;
    if (engine::GameObject* popup = noInternetPopup.Get()) popup->SetActive(!online);
    currentCheckInterval = online ? checkInterval : checkInterval / 2;
}

void InternetCheck::Bind(engine::ClassBuilder<InternetCheck>& c) {
    c.Field("noInternetPopup", &InternetCheck::noInternetPopup)
        .Field("checkInterval", &InternetCheck::checkInterval)
        .Method("Check", &InternetCheck::Check);
}

ENGINE_REGISTER(InternetCheck)
