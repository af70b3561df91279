#pragma once

#include "engine/assets/registry.h"
#include "engine/assets/scene_event.h"
#include "engine/core/component.h"

namespace engine {
class Collider2D;
}

// Raises onTap when a press lands on this object's own 2D collider, unless a HUD panel or the
// no-internet popup covers the game.
class TapOnCollider : public engine::Component {
    ENGINE_COMPONENT(TapOnCollider, "TapOnCollider")

    engine::SceneEvent onTap;

    void OnEnable() override;
    void Update() override;

  private:
    engine::Collider2D* collider_ = nullptr;
};
