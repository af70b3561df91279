#pragma once

#include <string>

#include "engine/assets/registry.h"
#include "engine/core/component.h"

namespace engine {

// Makes every drawable below it sort as one piece: among other drawables the group counts
// with its own layer, order and depth, and inside the group its drawables keep their own
// order. A part lifted above the scenery (a newspaper picked up, say) takes its stickers and
// shadows along without renumbering each of them.
class SortingGroup : public Component {
    ENGINE_COMPONENT(SortingGroup, "SortingGroup")

    std::string sortingLayerName = "Default";
    int sortingOrder = 0;
};

}  // namespace engine
