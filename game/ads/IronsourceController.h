#pragma once

#include "engine/assets/registry.h"
#include "engine/core/component.h"

// A third network's slot on the ads object. The game serves nothing through it; it stays so
// scenes that list it still load.
class IronsourceController : public engine::Component {
    ENGINE_COMPONENT(IronsourceController, "IronsourceController")
};
