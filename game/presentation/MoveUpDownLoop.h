#pragma once

#include "engine/assets/registry.h"
#include "engine/core/component.h"
#include "engine/math/vec.h"
#include "engine/tween/tween.h"

// Bobs its object gently up and down while it is active, and puts it back when it stops.
class MoveUpDownLoop : public engine::Component {
    ENGINE_COMPONENT(MoveUpDownLoop, "MoveUpDownLoop")

    void OnEnable() override;
    void OnDisable() override;

  private:
    engine::Vec3 startPosition_;
    engine::Tween bob_;
};
