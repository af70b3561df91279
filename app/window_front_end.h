#pragma once

#include <SDL.h>

#include <cstdint>

#include "app/front_end.h"
#include "app/letterbox.h"

namespace app {

// The desktop window: portrait, resizable, 540 x 960 at first. The game is drawn at its
// screen size (1080 x 1920 by default) into a texture, which is scaled into the window with
// bars on the sides left over; screenshots read that texture, so they do not depend on the
// window's size. The mouse is the player's finger, mapped through the same letterbox. Frames
// are paced by vsync and at most the game's target frame rate (60 when it sets none).
class WindowFrontEnd : public FrontEnd, public engine::RenderTarget {
  public:
    static constexpr int kDefaultWidth = 540, kDefaultHeight = 960;

    // fixedStep > 0: every frame is that many seconds of game time, paced to the wall clock
    // without vsync, so the session runs on a headless run's clock (a recorded session).
    // Otherwise each frame is the real time since the last one.
    explicit WindowFrontEnd(double fixedStep = 0) : fixedStep_(fixedStep) {}
    ~WindowFrontEnd() override;
    WindowFrontEnd(const WindowFrontEnd&) = delete;
    WindowFrontEnd& operator=(const WindowFrontEnd&) = delete;

    bool Open() override;
    bool PumpEvents(engine::InputSystem& input) override;
    double NextFrameDelta() override;
    engine::RenderTarget* target() override { return texture_ ? this : nullptr; }
    void Present() override;

    // RenderTarget: the game-sized texture.
    SDL_Renderer* sdlRenderer() const override { return renderer_; }
    int width() const override { return gameWidth_; }
    int height() const override { return gameHeight_; }
    void BeginFrame() override;
    bool prefersBlits() const override { return software_; }

    SDL_Window* window() const { return window_; }
    // Where the game shows in the window now, in window coordinates.
    Letterbox windowLetterbox() const;

  private:
    // Handles one event; false when it closes the game.
    bool Handle(const SDL_Event& event, engine::InputSystem& input);

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    bool videoStarted_ = false;
    int gameWidth_ = 0, gameHeight_ = 0;
    bool pointerDown_ = false;
    bool software_ = false;
    uint64_t lastFrame_ = 0;
    bool paced_ = false;  // a frame was shown before: the next keeps pace with it
    double fixedStep_ = 0;
};

}  // namespace app
