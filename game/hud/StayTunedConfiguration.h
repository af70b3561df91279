#pragma once

#include "engine/assets/registry.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

// The stay-tuned content ("more houses soon"): its banner breathes while it is shown.
class StayTunedConfiguration : public engine::Component {
    ENGINE_COMPONENT(StayTunedConfiguration, "StayTunedConfiguration")

    engine::Ref<engine::GameObject> verticalLayoutGroup;
    engine::Ref<engine::GameObject> stayTunedPanel;

    void OnEnable() override;
};
