#pragma once

#include <memory>

#include "app/front_end.h"
#include "engine/render/offscreen_target.h"

namespace app {

// No window: frames are drawn into an offscreen surface of the screen's size (what
// screenshots save), and a virtual clock steps 1/90 s a frame, so every run of the same
// input plays out the same.
class HeadlessFrontEnd : public FrontEnd {
  public:
    static constexpr double kFrameDelta = 1.0 / 90.0;

    bool Open() override;
    bool PumpEvents(engine::InputSystem&) override { return true; }
    double NextFrameDelta() override { return kFrameDelta; }
    engine::RenderTarget* target() override { return target_.get(); }

  private:
    std::unique_ptr<engine::OffscreenTarget> target_;
};

}  // namespace app
