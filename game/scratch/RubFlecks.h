#pragma once

#include "engine/assets/registry.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class ParticleSystem;
class ScratchSurface;
}  // namespace engine

// Flecks of dirt fly where the finger clears it: mud knocked off by the jet, soot off the
// brush. On each frame the layer comes cleaner, a few flecks in the dirt's own colour are
// thrown from the spot under the finger, so the player sees the dirt come away there and
// nowhere else: rubbing a clean patch throws nothing.
class RubFlecks : public engine::Component {
    ENGINE_COMPONENT(RubFlecks, "RubFlecks")

    engine::Ref<engine::ScratchSurface> surface;  // empty: the one on this object
    engine::Ref<engine::ParticleSystem> flecks;   // emits nothing by itself; thrown from here
    int flecksPerFrame = 3;
    bool tintFromDirt = true;  // the flecks take the layer's average colour

    void Start() override;
    void LateUpdate() override;

  private:
    float lastProgress_ = -1;
};
