#include "app/headless_front_end.h"

#include "engine/device/device.h"

namespace app {

bool HeadlessFrontEnd::Open() {
    target_ = std::make_unique<engine::OffscreenTarget>(engine::Screen::width(),
                                                        engine::Screen::height());
    // Without a surface the game still runs its logic; it only cannot take screenshots.
    if (!target_->ok()) target_.reset();
    return true;
}

}  // namespace app
