#pragma once

#include <SDL.h>

#include <filesystem>
#include <memory>

namespace engine {

struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// Where a frame is drawn: the offscreen surface of a headless run or a test, or the texture a
// window scales onto its screen. Its size is the game's screen size, so a frame and its
// screenshot are the same picture whatever the window looks like.
class RenderTarget {
  public:
    virtual ~RenderTarget() = default;

    virtual SDL_Renderer* sdlRenderer() const = 0;
    virtual int width() const = 0;
    virtual int height() const = 0;

    // Around the drawing of one frame: binds the target, and makes sure the pixels are there
    // once the frame is drawn.
    virtual void BeginFrame() {}
    // Fills the whole target with one colour (its alpha too), as a frame starts; false when
    // the target has no renderer.
    virtual bool Clear(SDL_Color color);
    virtual void EndFrame() { SDL_RenderFlush(sdlRenderer()); }

    // Software renderers copy rectangles far faster than they fill triangles (see
    // DrawContext::SetBlitRectangles).
    virtual bool prefersBlits() const { return false; }

    // A copy of the last frame, RGBA32 with the top row first; null (logged) on failure.
    virtual SurfacePtr ReadPixels();

    // Writes the last frame as a PNG, making the folder when needed. False with a log line
    // naming the file when it cannot.
    bool SavePng(const std::filesystem::path& file);
};

}  // namespace engine
