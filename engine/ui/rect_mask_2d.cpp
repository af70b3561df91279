/*
 * Registers the rectangle mask component, which binds no fields.
 */
#include "engine/ui/rect_mask_2d.h"

namespace engine {

void RectMask2D::Bind(ClassBuilder<RectMask2D>&) {}

}  // namespace engine

ENGINE_REGISTER(engine::RectMask2D)
