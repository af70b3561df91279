#pragma once

#include <string>
#include <vector>

#include "engine/ui/rect.h"
#include "engine/ui/screen_labels.h"
#include "engine/ui/screen_overlay.h"
#include "sdk/ads/test_ad_surface.h"

// Draws the sandbox networks' test ads over the game: the full-screen ad that is on screen
// (interstitial, rewarded with its countdown bar, app-open) with a close button, and the
// banners they show. On a phone the networks draw their own ads and this is not created.
//
// Closing a rewarded ad while its countdown still runs forfeits the reward.
class TestAdOverlay : public engine::ScreenOverlay {
  public:
    std::vector<sdk::TestAdSurface*> surfaces;

    int screenOrder() const override { return 10000; }
    void DrawScreen(engine::DrawContext& context) override;

    // Where things go on a screen of the given size (pixels from the bottom left).
    static engine::Rect CloseButtonRect(int screenWidth, int screenHeight);
    static engine::Rect CountdownRect(int screenWidth, int screenHeight);
    static engine::Rect BannerRect(const sdk::BannerState& banner, int screenWidth,
                                   int screenHeight);

    // A tap at a screen point: the close button closes the ad on screen, a tap elsewhere on it
    // or on a banner is a click. Returns true when the tap hit an ad.
    bool Tap(engine::Vec2 point, int screenWidth, int screenHeight);

    const char* TypeName() const override { return "TestAdOverlay"; }

  protected:
    bool TakePress(engine::Vec2 point) override;

  private:
    sdk::TestAdSurface* SurfaceShowing() const;
    engine::ScreenLabels labels_;
};
