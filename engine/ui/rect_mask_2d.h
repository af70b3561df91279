#pragma once

#include "engine/assets/registry.h"

namespace engine {

// Clips everything drawn below it to its own rectangle, and pointers too: a part of a
// scrolled list outside its viewport can be neither seen nor tapped.
class RectMask2D : public Component {
    ENGINE_COMPONENT(RectMask2D, "RectMask2D")
};

}  // namespace engine
