#pragma once

#include <optional>
#include <string>
#include <vector>

#include "sdk/ads/ad_types.h"

namespace sdk {

// The full-screen test ad a sandbox network has on screen. The game draws it as an overlay.
struct ShowingAd {
    int adId = 0;
    AdKind kind = AdKind::Interstitial;
    std::string network;
    std::string adUnit;
    std::string placement;
    int rewardSeconds = 0;  // the countdown of a rewarded ad; 0 for other kinds
};

// A banner a sandbox network wants drawn.
struct BannerState {
    int adId = 0;
    std::string network;
    std::string adUnit;
    AdPosition position = AdPosition::Bottom;
    AdSize size;
    Rgba background;
};

// What the game's test-ad overlay needs from a sandbox network. A real network draws its own
// ads, so on a phone nothing implements this.
class TestAdSurface {
  public:
    virtual ~TestAdSurface() = default;

    virtual std::optional<ShowingAd> Showing() const = 0;
    // Seconds of the rewarded countdown still to run (0 when none is running).
    virtual double RewardSecondsLeft() const = 0;
    // The overlay was closed. A rewarded ad earns its reward only when its countdown has run
    // out and the player did not close it early.
    virtual void Close(bool userClosedEarly) = 0;
    // The player tapped the ad on screen.
    virtual void ClickShowing() = 0;

    // Loaded banners that are shown, in the order they were created.
    virtual std::vector<BannerState> VisibleBanners() const = 0;
    virtual void ClickBanner(int adId) = 0;
};

}  // namespace sdk
