#pragma once

#include <string>

#include "engine/assets/registry.h"
#include "engine/assets/scene_event.h"
#include "engine/core/component.h"

// Put on a scene object to ask for an interstitial when it becomes active: at once, or after
// the praise panel (picture panelID) shown `delay` seconds later has been closed.
class ShowInterstitial : public engine::Component {
    ENGINE_COMPONENT(ShowInterstitial, "ShowInterstitial")

    int panelID = 0;
    float delay = 1;
    engine::SceneEvent onShowInterstitial;
    std::string eventPassString;
    bool showInterstitial = false;

    void OnEnable() override;

  private:
    void RaiseAndReport();
};
