/*
 * Paints the sandbox ads over the game and turns taps into clicks and closes on the surfaces that
 * own the ads. Drawing and hit testing share the same rectangle functions, so a change to one of
 * those moves the picture and its tap area together. Which ad is showing is asked of the surfaces
 * on each call and not remembered here. Banners are painted first and a full-screen ad goes over
 * them; taps follow the same priority.
 */
#include "game/ads/TestAdOverlay.h"

#include <algorithm>
#include <cmath>

#include "engine/device/device.h"
#include "game/ads/BannerStrip.h"

using engine::Color;
using engine::Rect;
using engine::Vec2;

namespace {

// Taken from BannerStrip so that both convert banner units to pixels at the same rate.
constexpr float kPixelsPerUnit = BannerStrip::kPixelsPerUnit;

Color CardColour(sdk::AdKind kind) {
    switch (kind) {
        case sdk::AdKind::Rewarded:
            return {0.22f, 0.62f, 0.34f};
        case sdk::AdKind::AppOpen:
            return {0.93f, 0.55f, 0.18f};
        default:
            return {0.24f, 0.42f, 0.82f};
    }
}

void Fill(engine::DrawContext& context, const Rect& rect, Color colour) {
    context.DrawQuad(nullptr, rect.center(), rect.size(), 0, colour);
}

const char* Title(sdk::AdKind kind) {
    switch (kind) {
        case sdk::AdKind::Rewarded:
            return "Test rewarded ad";
        case sdk::AdKind::AppOpen:
            return "Test app-open ad";
        case sdk::AdKind::Banner:
            return "Test banner";
        default:
            return "Test interstitial";
    }
}

}  // namespace

// Both measures come from the width alone, so the button stays square whatever the screen's shape.
// On a 1000 by 2000 screen the side is 100 and the margin 40, which puts its lower left corner at
// 860, 1860: the top right, as y grows upwards.
Rect TestAdOverlay::CloseButtonRect(int screenWidth, int screenHeight) {
    const float side = screenWidth * 0.1f;
    const float margin = screenWidth * 0.04f;
    return {screenWidth - margin - side, screenHeight - margin - side, side, side};
}

// The bar is centred on the close button's height and ends one margin before it. At 1000 by 2000
// the button's centre is at y 1910, so a bar 30 high starts at y 1895 and runs from x 40 to 820.
Rect TestAdOverlay::CountdownRect(int screenWidth, int screenHeight) {
    const float margin = screenWidth * 0.04f;
    const float height = screenWidth * 0.03f;
    const Rect close = CloseButtonRect(screenWidth, screenHeight);
    return {margin, close.center().y - height / 2, close.x - 2 * margin, height};
}

Rect TestAdOverlay::BannerRect(const sdk::BannerState& banner, int screenWidth, int screenHeight) {
    // A banner wider than the screen is cut to the screen's width; its height is not scaled along
    // with it.
    const float width = std::min<float>(screenWidth, banner.size.width * kPixelsPerUnit);
    const float height = banner.size.height * kPixelsPerUnit;
    const float x = (screenWidth - width) / 2;
    const bool top = banner.position == sdk::AdPosition::Top ||
                     banner.position == sdk::AdPosition::TopLeft ||
                     banner.position == sdk::AdPosition::TopRight;
    if (banner.position == sdk::AdPosition::Center)
        return {x, (screenHeight - height) / 2, width, height};
    // Left and right positions are centred horizontally like the others. Whatever is neither a top
    // position nor the centre sits on the bottom edge.
    return {x, top ? screenHeight - height : 0.0f, width, height};
}

// The first surface in list order with a full-screen ad wins, and null means none has one.
// DrawScreen and Tap both ask here, so they act on the same ad.
sdk::TestAdSurface* TestAdOverlay::SurfaceShowing() const {
    for (sdk::TestAdSurface* surface : surfaces)
        if (surface && surface->Showing()) return surface;
    return nullptr;
}

bool TestAdOverlay::TakePress(Vec2 point) {
    return Tap(point, engine::Screen::width(), engine::Screen::height());
}

bool TestAdOverlay::Tap(Vec2 point, int screenWidth, int screenHeight) {
    // A full-screen ad takes each tap, even one outside its card, so banners underneath cannot be
    // clicked.
    if (sdk::TestAdSurface* surface = SurfaceShowing()) {
        // Seconds left on the countdown make this an early close, which costs the player the
        // reward; at 0 it counts as watched.
        if (CloseButtonRect(screenWidth, screenHeight).Contains(point))
            surface->Close(/*userClosedEarly=*/surface->RewardSecondsLeft() > 0);
        else
            surface->ClickShowing();
        return true;
    }
    for (sdk::TestAdSurface* surface : surfaces) {
        if (!surface) continue;
        for (const sdk::BannerState& banner : surface->VisibleBanners()) {
            if (BannerRect(banner, screenWidth, screenHeight).Contains(point)) {
                surface->ClickBanner(banner.adId);
                return true;
            }
        }
    }
    return false;
}

void TestAdOverlay::DrawScreen(engine::DrawContext& context) {
    const int w = engine::Screen::width();
    const int h = engine::Screen::height();

    for (sdk::TestAdSurface* surface : surfaces) {
        if (!surface) continue;
        for (const sdk::BannerState& banner : surface->VisibleBanners()) {
            const Rect rect = BannerRect(banner, w, h);
            Fill(context, rect,
                 {banner.background.r, banner.background.g, banner.background.b,
                  banner.background.a});
            // A coloured inset marks the strip as an ad.
            const float inset = rect.height * 0.15f;
            Fill(context,
                 {rect.x + inset, rect.y + inset, rect.width - 2 * inset, rect.height - 2 * inset},
                 {0.95f, 0.78f, 0.25f});
            labels_.Draw(context, Title(sdk::AdKind::Banner), static_cast<int>(rect.height * 0.4f),
                         rect.center(), {0.15f, 0.15f, 0.2f}, true);
        }
    }

    sdk::TestAdSurface* surface = SurfaceShowing();
    if (!surface) return;
    // The dereference holds because SurfaceShowing only returns a surface that has an ad showing.
    const sdk::ShowingAd ad = *surface->Showing();
    Fill(context, {0, 0, static_cast<float>(w), static_cast<float>(h)}, {0.08f, 0.08f, 0.1f});
    const float margin = w * 0.08f;
    // Text inside the card is placed by fractions of its height from the bottom, so 0.62 lies
    // above 0.5.
    const Rect card{margin, h * 0.2f, w - 2 * margin, h * 0.6f};
    Fill(context, card, CardColour(ad.kind));
    const Color white{1, 1, 1};
    const int big = static_cast<int>(w * 0.075f), small = static_cast<int>(w * 0.035f);
    labels_.Draw(context, Title(ad.kind), big, {card.center().x, card.y + card.height * 0.62f},
                 white, true);
    labels_.Draw(context, ad.network + " \u00b7 " + ad.adUnit, small,
                 {card.center().x, card.y + card.height * 0.5f}, white);
    labels_.Draw(context, "Tap the card to visit the advertiser", small,
                 {card.center().x, card.y + card.height * 0.12f}, white);

    const double left = surface->RewardSecondsLeft();
    // The check on rewardSeconds also keeps the division below from dividing by zero.
    if (ad.kind == sdk::AdKind::Rewarded && ad.rewardSeconds > 0) {
        const Rect track = CountdownRect(w, h);
        Fill(context, track, {0.3f, 0.3f, 0.32f});
        // With 12 of 30 seconds left the share is 0.4, so the bar shrinks towards its left end.
        // The clamp keeps it inside the track.
        const float share = static_cast<float>(std::clamp(left / ad.rewardSeconds, 0.0, 1.0));
        Fill(context, {track.x, track.y, track.width * share, track.height}, {1, 0.85f, 0.2f});
        // Rounding up makes 0.2 seconds read as 1 s, so the text never shows 0 s while the reward
        // is still pending.
        const std::string countdown =
            left > 0 ? "Reward in " + std::to_string(static_cast<int>(std::ceil(left))) + " s"
                     : "Reward earned: close the ad";
        labels_.Draw(context, countdown, small, {card.center().x, card.y + card.height * 0.36f},
                     white, true);
    }

    // The close button is dimmed while closing would still forfeit the reward.
    const Rect close = CloseButtonRect(w, h);
    Fill(context, close, left > 0 ? Color{0.55f, 0.55f, 0.55f} : Color{1, 1, 1});
    const Vec2 c = close.center();
    const Vec2 bar{close.width * 0.7f, close.height * 0.12f};
    context.DrawQuad(nullptr, c, bar, 45, {0.15f, 0.15f, 0.15f});
    context.DrawQuad(nullptr, c, bar, -45, {0.15f, 0.15f, 0.15f});
}
