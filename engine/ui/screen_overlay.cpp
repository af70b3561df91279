/*
 * Registers a press interceptor while the overlay is enabled, at the screen order it has at that
 * moment, and removes it when disabled.
 */
#include "engine/ui/screen_overlay.h"

#include "engine/core/world.h"
#include "engine/input/input.h"

namespace engine {

void ScreenOverlay::OnEnable() {
    interceptor_ = world().Service<InputSystem>().AddPressInterceptor(
        screenOrder(), [this](Vec2 point) { return TakePress(point); });
}

void ScreenOverlay::OnDisable() {
    world().Service<InputSystem>().RemovePressInterceptor(interceptor_);
    interceptor_ = 0;
}

}  // namespace engine
