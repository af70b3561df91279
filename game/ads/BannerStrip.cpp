#include "game/ads/BannerStrip.h"

#include <algorithm>
#include <cmath>

#include "engine/device/device.h"

namespace BannerStrip {

sdk::AdSize AdaptiveSize(int screenWidth) {
    return sdk::AdSize::AnchoredAdaptive(static_cast<int>(screenWidth / kPixelsPerUnit));
}

int ReservedHeight(int screenWidth) {
    // MAX shows a standard strip, AdMob an adaptive one that grows with the width.
    const int units = std::max(AdaptiveSize(screenWidth).height, sdk::AdSize::Standard().height);
    return static_cast<int>(std::ceil(units * kPixelsPerUnit));
}

void Reserve() {
    engine::Screen::SetReservedBottom(ReservedHeight(engine::Screen::width()));
}

}  // namespace BannerStrip
