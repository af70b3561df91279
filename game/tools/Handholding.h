#pragma once

#include "engine/assets/registry.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

// Shows the hint hand after a while without a touch and hides it on the next touch.
class Handholding : public engine::Component {
    ENGINE_COMPONENT(Handholding, "Handholding")

    engine::Ref<engine::GameObject> hand;
    float timeElapsed = 0;  // seconds without a touch; kept while the object is inactive
    float maxInactivityTime = 5;

    void Update() override;
};
