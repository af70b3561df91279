#pragma once

#include "engine/assets/registry.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

// The no-internet watchdog of the gameplay scene: every few seconds (from the first gameplay
// scene on) it asks whether the network is reachable and shows its popup while it is not,
// checking twice as often until the connection is back. While the popup shows, chores and
// tap targets ignore taps; once it is hidden they take them again at once.
class InternetCheck : public engine::Component {
    ENGINE_COMPONENT(InternetCheck, "InternetCheck")

    engine::Ref<engine::GameObject> noInternetPopup;
    float checkInterval = 5;
    float timer = 0;
    float currentCheckInterval = 0;

    void Start() override;
    void Update() override;
    void OnDisable() override;
    void Check();

  private:
    bool started_ = false;
};
