#pragma once

#include "engine/assets/registry.h"
#include "engine/core/component.h"
#include "engine/tween/tween.h"

// Breathes its object's scale down to 0.9 and back while it is active (hint circles, tap
// rings). Stopping leaves the scale where it is.
class PopInOutLoop : public engine::Component {
    ENGINE_COMPONENT(PopInOutLoop, "PopInOutLoop")

    void OnEnable() override;
    void OnDisable() override;

  private:
    engine::Tween pulse_;
};
