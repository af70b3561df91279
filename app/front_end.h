#pragma once

#include "engine/input/input.h"
#include "engine/render/render_target.h"

namespace app {

// A way of showing frames and taking real input: the desktop window, or an offscreen surface
// (headless). This is the whole platform boundary of a run; another platform is one more
// implementation of it.
class FrontEnd {
  public:
    virtual ~FrontEnd() = default;
    // Opens the window or surface; false (logged) when it cannot.
    virtual bool Open() { return true; }
    // Takes platform events into the input system; false when the player closed the game.
    virtual bool PumpEvents(engine::InputSystem& input) = 0;
    // Seconds since the previous frame (real for a window, fixed for headless runs).
    virtual double NextFrameDelta() = 0;
    // Where the renderer draws each frame, the size of the game's screen; null draws nothing.
    virtual engine::RenderTarget* target() { return nullptr; }
    // Shows the drawn frame.
    virtual void Present() {}
};

}  // namespace app
