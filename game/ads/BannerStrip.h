#pragma once

#include "sdk/ads/ad_types.h"

// The bottom banner's place on the screen. Banner sizes are in density-independent units;
// the game's screens have about three pixels to the unit, so a phone is about 360 wide.
//
// The game keeps the strip the tallest banner could take free of play and buttons all the
// time, whether a banner is loaded or not: a layout that moved when an ad arrived would move
// under the player's finger.
namespace BannerStrip {

constexpr float kPixelsPerUnit = 3;

// The adaptive banner the game asks for on a screen this many pixels wide.
sdk::AdSize AdaptiveSize(int screenWidth);
// Pixels of the tallest banner either network shows on a screen this wide.
int ReservedHeight(int screenWidth);
// Keeps that strip at the bottom of the current screen (engine::Screen::playArea).
void Reserve();

}  // namespace BannerStrip
