#pragma once

#include "engine/assets/registry.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/tween/tween.h"

// Switches something off a few seconds after it appeared: its own object, or (isUIPanel) a
// HUD panel, which also stops covering the game for the chores' taps.
class AutoSwithcOff : public engine::Component {
    ENGINE_COMPONENT(AutoSwithcOff, "AutoSwithcOff")

    float deactivateAfterSeconds = 5;
    bool isUIPanel = false;
    engine::Ref<engine::GameObject> uiPanel;

    void OnEnable() override;
    void OnDisable() override;
    void SwitchOff();

  private:
    engine::Tween schedule_;
};
