#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sdk {

// Shared vocabulary of the two ad network stand-ins.

enum class AdKind { Banner, Interstitial, Rewarded, AppOpen };
constexpr int kAdKindCount = 4;

// "banner", "interstitial", "rewarded", "app_open": the names used in the sandbox file.
const char* AdKindName(AdKind kind);
std::optional<AdKind> AdKindFromName(std::string_view name);

// Where a banner sits on the screen. Top is 0, as the game's stored banner position expects.
enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };
const char* AdPositionName(AdPosition position);

// A banner's size in density-independent units (a phone screen is about 360 wide).
struct AdSize {
    int width = 320;
    int height = 50;
    bool adaptive = false;

    bool operator==(const AdSize&) const = default;

    static AdSize Standard() { return {320, 50, false}; }
    static AdSize MediumRectangle() { return {300, 250, false}; }
    // A full-width strip whose height grows with the width, as anchored adaptive banners do.
    static AdSize AnchoredAdaptive(int width);
};

struct Rgba {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Rgba&) const = default;
};

// A load or show failure.
struct AdError {
    int code = 0;
    std::string message;
    bool operator==(const AdError&) const = default;
};

// Codes the sandboxes use for failures of their own making; no-fill codes come from the
// sandbox settings.
namespace ad_error {
constexpr int kNotReady = -1;        // show asked for an ad that is not loaded
constexpr int kAlreadyShowing = -2;  // another full-screen ad of the network is on screen
constexpr int kNotInitialised = -3;  // load asked before the network was initialised
constexpr int kDestroyed = -4;       // the ad was destroyed before its load ended
constexpr int kAlreadyShown = -5;    // a full-screen ad object is shown only once
}  // namespace ad_error

// What one impression earns.
struct AdRevenue {
    double value = 0;  // in currency units
    std::string currency = "USD";
    std::string networkName;  // the network that served it
    std::string precision = "estimated";
};

struct AdReward {
    std::string label;
    double amount = 0;
};

}  // namespace sdk
