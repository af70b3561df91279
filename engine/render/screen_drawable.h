#pragma once

#include "engine/core/component.h"
#include "engine/render/draw_context.h"

namespace engine {

// A component that draws in screen space after every camera has drawn: the UI canvas, then
// full-screen overlays (test ads, dialogs, the white fade when it lives outside a canvas).
// The renderer draws the active and enabled ones in rising screenOrder(); equal orders keep
// the order in which they were found.
//
// The context given to DrawScreen maps screen pixels (origin bottom left, y up, the size of
// Screen::width() x Screen::height()) to the target, so a drawable need not know whether it
// draws into a window or a screenshot.
class ScreenDrawable : public Component {
  public:
    virtual int screenOrder() const = 0;
    virtual void DrawScreen(DrawContext& context) = 0;
};

}  // namespace engine
