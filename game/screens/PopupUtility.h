#pragma once

#include "engine/assets/registry.h"
#include "engine/core/component.h"

// Opens the rating request after a while, unless the player has rated the game already.
class PopupUtility : public engine::Component {
    ENGINE_COMPONENT(PopupUtility, "PopupUtility")

    void ShowRateUS(float delay);
};
