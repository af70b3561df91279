#pragma once

#include <SDL.h>

#include "engine/math/vec.h"

namespace app {

// Where the game's screen sits inside a window of another shape: scaled as large as fits,
// centred, with bars on the two sides that are left over.
struct Letterbox {
    SDL_Rect rect{0, 0, 0, 0};  // in window (or output) pixels, top left origin
    int gameWidth = 0, gameHeight = 0;

    static Letterbox Fit(int windowWidth, int windowHeight, int gameWidth, int gameHeight);

    // A window point (top left origin) as a game screen point (pixels, bottom left origin).
    engine::Vec2 ToGame(float windowX, float windowY) const;
    bool Contains(float windowX, float windowY) const;
    // The game point moved onto the screen's edge when it is outside.
    engine::Vec2 ClampToGame(engine::Vec2 game) const;
};

}  // namespace app
