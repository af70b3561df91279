#pragma once

#include <vector>

#include "engine/assets/registry.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Image;
}

// The game's standard animations on show, for the tween gallery scene: one target per recipe,
// replayed every few seconds so a screenshot at any moment catches them moving.
class RecipeShowcase : public engine::Component {
    ENGINE_COMPONENT(RecipeShowcase, "RecipeShowcase")

    engine::Ref<engine::GameObject> popIn;
    engine::Ref<engine::GameObject> popOut;
    engine::Ref<engine::GameObject> poppingLoop;
    engine::Ref<engine::GameObject> unPopScale;
    engine::Ref<engine::GameObject> placeOnPosition;
    engine::Ref<engine::Image> fade;
    float period = 3;

    void Start() override;

  private:
    void Replay();
};
