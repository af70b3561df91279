#pragma once

#include "engine/assets/registry.h"
#include "engine/core/component.h"
#include "engine/tween/tween.h"

// Makes its object's sprite pulse in transparency for as long as the object is active.
class FadeInOut : public engine::Component {
    ENGINE_COMPONENT(FadeInOut, "FadeInOut")

    void OnEnable() override;
    void OnDisable() override;

  private:
    engine::Tween pulse_;
};
