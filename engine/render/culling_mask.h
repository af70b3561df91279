#pragma once

#include <vector>

#include "engine/assets/registry.h"
#include "engine/core/component.h"
#include "engine/core/layers.h"

namespace engine {

// Next to a Camera: which object layers that camera draws. The overlay camera draws only the
// tools and foreground layer and the main camera leaves it out, so the two framings can
// differ without a tool showing up twice. Without one, a camera draws every layer.
class CullingMask : public Component {
    ENGINE_COMPONENT(CullingMask, "CullingMask")

    std::vector<Layer> layers;         // drawn layers (numbers or names); empty: all of them
    std::vector<Layer> excludeLayers;  // never drawn, even when listed above

    bool Sees(int layer) const;
};

}  // namespace engine
