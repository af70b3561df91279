/*
 * Starts a looping pop animation on the stay-tuned panel's transform whenever the component is
 * enabled, and does nothing if no panel is set.
 */
#include "game/hud/StayTunedConfiguration.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "game/base/Extensions.h"

void StayTunedConfiguration::OnEnable() {
    if (engine::GameObject* panel = stayTunedPanel.Get())
        Extensions::PoppingLoop(&panel->transform());
}

void StayTunedConfiguration::Bind(engine::ClassBuilder<StayTunedConfiguration>& c) {
    c.Field("verticalLayoutGroup", &StayTunedConfiguration::verticalLayoutGroup)
        .Field("stayTunedPanel", &StayTunedConfiguration::stayTunedPanel);
}

ENGINE_REGISTER(StayTunedConfiguration)
