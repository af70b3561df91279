#pragma once

#include "engine/math/vec.h"
#include "engine/render/screen_drawable.h"

namespace engine {

// Something drawn over the whole game that takes presses before the game does, as a phone's
// full-screen ad or system dialog would: while enabled it is asked about every press, higher
// screen orders first, and a press it keeps never reaches the UI or the game.
class ScreenOverlay : public ScreenDrawable {
  public:
    void OnEnable() override;
    void OnDisable() override;

  protected:
    // A press at a screen point (pixels from the bottom left); true keeps it from the game.
    virtual bool TakePress(Vec2 point) = 0;

  private:
    int interceptor_ = 0;
};

}  // namespace engine
