#pragma once

#include "engine/render/render_target.h"
#include "engine/render/texture.h"

namespace engine {

// SDL's software renderer drawing into a surface in memory: the headless front end and
// the pixel tests use it, so what they check is exactly what a screenshot shows.
class OffscreenTarget : public RenderTarget {
  public:
    OffscreenTarget(int width, int height);
    ~OffscreenTarget() override;
    OffscreenTarget(const OffscreenTarget&) = delete;
    OffscreenTarget& operator=(const OffscreenTarget&) = delete;

    // False (logged) when SDL could not make the surface or the renderer.
    bool ok() const { return renderer_ != nullptr; }

    SDL_Renderer* sdlRenderer() const override { return renderer_; }
    int width() const override { return width_; }
    int height() const override { return height_; }
    SurfacePtr ReadPixels() override;
    bool prefersBlits() const override { return prefersBlits_; }
    // Tests draw both ways; the game always blits here.
    void SetPrefersBlits(bool blits) { prefersBlits_ = blits; }

    // The pixel at screen point (x, y), counted from the bottom left like
    // Camera::WorldToScreenPoint; clamped to the edges.
    Color32 Pixel(int x, int y) const;

  private:
    int width_, height_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    bool prefersBlits_ = true;
};

}  // namespace engine
