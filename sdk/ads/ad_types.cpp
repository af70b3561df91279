/*
 * Turns ad kinds and banner positions into fixed text, finds a kind again from its name, and works
 * out an adaptive banner's height from its width.
 */
#include "sdk/ads/ad_types.h"

#include <algorithm>
#include <cmath>

namespace sdk {

const char* AdKindName(AdKind kind) {
    switch (kind) {
        case AdKind::Banner:
            return "banner";
        case AdKind::Interstitial:
            return "interstitial";
        case AdKind::Rewarded:
            return "rewarded";
        case AdKind::AppOpen:
            return "app_open";
    }
    return "?";
}

// Compares with AdKindName's own text, so both directions share one spelling; a new kind must also
// join this list. The match is exact: "Banner" gives nullopt.
std::optional<AdKind> AdKindFromName(std::string_view name) {
    for (AdKind kind : {AdKind::Banner, AdKind::Interstitial, AdKind::Rewarded, AdKind::AppOpen})
        if (name == AdKindName(kind)) return kind;
    return std::nullopt;
}

const char* AdPositionName(AdPosition position) {
    switch (position) {
        case AdPosition::Top:
            return "top";
        case AdPosition::Bottom:
            return "bottom";
        case AdPosition::TopLeft:
            return "top_left";
        case AdPosition::TopRight:
            return "top_right";
        case AdPosition::BottomLeft:
            return "bottom_left";
        case AdPosition::BottomRight:
            return "bottom_right";
        case AdPosition::Center:
            return "center";
    }
    return "?";
}

// A width of 360 gives 54, 320 gives 48 raised to 50, and 728 gives 109 cut to 90.
AdSize AdSize::AnchoredAdaptive(int width) {
    // About a sixth of the width, kept between a standard strip and a tall one.
    int height = std::clamp(static_cast<int>(std::lround(width * 0.15)), 50, 90);
    return {width, height, true};
}

}  // namespace sdk
