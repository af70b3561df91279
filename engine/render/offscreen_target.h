#pragma once

#include "engine/platform/zeroed_pages.h"
#include "engine/render/render_target.h"
#include "engine/render/texture.h"

namespace engine {

// SDL's software renderer drawing into a surface in memory: the headless front end and
// the pixel tests use it, so what they check is exactly what a screenshot shows.
//
// A headless run draws only the frames it saves, most runs none: the surface's memory (8 MiB
// at the phone's screen size) is asked of the system zeroed and untouched, and becomes
// resident only where something is drawn. The opening clear to opaque black is made the
// first time anything uses the renderer or reads the pixels.
class OffscreenTarget : public RenderTarget {
  public:
    OffscreenTarget(int width, int height);
    ~OffscreenTarget() override;
    OffscreenTarget(const OffscreenTarget&) = delete;
    OffscreenTarget& operator=(const OffscreenTarget&) = delete;

    // False (logged) when SDL could not make the surface or the renderer.
    bool ok() const { return renderer_ != nullptr; }

    SDL_Renderer* sdlRenderer() const override {
        ClearOnFirstUse();
        return renderer_;
    }
    int width() const override { return width_; }
    int height() const override { return height_; }
    // A frame's own clear stands for the opening one.
    bool Clear(SDL_Color color) override;
    SurfacePtr ReadPixels() override;
    bool prefersBlits() const override { return prefersBlits_; }
    // Tests draw both ways; the game always blits here.
    void SetPrefersBlits(bool blits) { prefersBlits_ = blits; }

    // The pixel at screen point (x, y), counted from the bottom left like
    // Camera::WorldToScreenPoint; clamped to the edges.
    Color32 Pixel(int x, int y) const;

  private:
    void ClearOnFirstUse() const;

    int width_, height_;
    ZeroedPages pixels_;  // the surface's
    mutable bool cleared_ = false;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    bool prefersBlits_ = true;
};

}  // namespace engine
