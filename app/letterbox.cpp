/*
 * Fits the game's picture into a window, centred with its shape kept, and maps window points back
 * through that rectangle into game coordinates, where y runs up from the bottom.
 */
#include "app/letterbox.h"

#include <algorithm>
#include <cmath>

namespace app {

Letterbox Letterbox::Fit(int windowWidth, int windowHeight, int gameWidth, int gameHeight) {
    Letterbox box;
    box.gameWidth = std::max(gameWidth, 1);
    box.gameHeight = std::max(gameHeight, 1);
    if (windowWidth <= 0 || windowHeight <= 0) return box;
    // The smaller ratio keeps both sides inside: a 1080x1920 game in a 1920x1080 window scales by
    // 0.5625 to 608x1080, at x 656.
    const double scale = std::min(static_cast<double>(windowWidth) / box.gameWidth,
                                  static_cast<double>(windowHeight) / box.gameHeight);
    const int w = std::max(1, static_cast<int>(std::lround(box.gameWidth * scale)));
    const int h = std::max(1, static_cast<int>(std::lround(box.gameHeight * scale)));
    box.rect = {(windowWidth - w) / 2, (windowHeight - h) / 2, w, h};
    return box;
}

engine::Vec2 Letterbox::ToGame(float windowX, float windowY) const {
    if (rect.w <= 0 || rect.h <= 0) return {};
    const float x = (windowX - rect.x) * gameWidth / rect.w;
    const float yDown = (windowY - rect.y) * gameHeight / rect.h;
    return {x, gameHeight - yDown};
}

bool Letterbox::Contains(float windowX, float windowY) const {
    // Right and bottom edges are outside: with x 656 and width 608, 1263 counts and 1264 does not.
    return windowX >= rect.x && windowX < rect.x + rect.w && windowY >= rect.y &&
           windowY < rect.y + rect.h;
}

engine::Vec2 Letterbox::ClampToGame(engine::Vec2 game) const {
    // Both bounds are inclusive, so x can come out as gameWidth itself.
    return {std::clamp(game.x, 0.0f, static_cast<float>(gameWidth)),
            std::clamp(game.y, 0.0f, static_cast<float>(gameHeight))};
}

}  // namespace app
