#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/render/draw_context.h"

namespace engine {

// A component that draws into the world under the cameras: sprite renderers, particle
// systems, scratch surfaces. Each camera draws the drawables whose object's layer it sees,
// back to front by sorting layer, then order in layer, then depth (larger z is further
// away and drawn first). Only active and enabled drawables are drawn.
//
// A derived component binds the two sorting fields with its own:
//   c.Field("sortingLayerName", &ParticleSystem::sortingLayerName)
//    .Field("sortingOrder", &ParticleSystem::sortingOrder);
class Drawable : public Component {
  public:
    std::string sortingLayerName = "Default";  // one of SortingLayer::Names()
    int sortingOrder = 0;

    // Draws this frame's picture in world space through the context.
    virtual void Draw(DrawContext& context) = 0;
};

}  // namespace engine
