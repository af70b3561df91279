#pragma once

#include "engine/assets/registry.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/render/sprite.h"

namespace engine {
class SpriteRenderer;
}

// A mask that uncovers a line as it travels along it: the line's sprite is shown from its left
// end up to wherever this object has got to (in the world, along x), and what has been shown
// stays shown when the mask goes back or leaves. Parent it to a tool, and the line appears behind
// the tool as it moves: a bead of sealant behind the tube's nozzle.
class RevealMask : public engine::Component {
    ENGINE_COMPONENT(RevealMask, "RevealMask")

  public:
    engine::Ref<engine::SpriteRenderer> line;  // drawn unturned, at any scale

    void OnEnable() override;
    void LateUpdate() override;

    // The share of the line shown, 0..1.
    float revealed() const { return revealed_; }

  private:
    void Reveal();
    void Show(float share);

    engine::SpritePtr full_;  // the whole line, as the scene gave it
    float revealed_ = -1;     // < 0: nothing applied yet
    bool reported_ = false;
};
