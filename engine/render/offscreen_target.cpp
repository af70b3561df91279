#include "engine/render/offscreen_target.h"

#include <algorithm>
#include <cstring>

#include "engine/core/log.h"

namespace engine {

OffscreenTarget::OffscreenTarget(int width, int height)
    : width_(std::max(width, 1)),
      height_(std::max(height, 1)),
      pixels_(static_cast<size_t>(width_) * 4 * height_) {
    // The textures' own format, for which SDL's software blits are quickest. SDL would zero
    // the pixels of a surface it allocates itself, touching every page of them; the block
    // comes as fresh zero pages that stay out of memory until written.
    const int pitch = width_ * 4;
    if (pixels_.data())
        surface_ = SDL_CreateRGBSurfaceWithFormatFrom(pixels_.data(), width_, height_, 32, pitch,
                                                      SDL_PIXELFORMAT_ARGB8888);
    if (surface_) renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_)
        Log::Error(std::string("Cannot make the offscreen renderer: ") + SDL_GetError());
}

void OffscreenTarget::ClearOnFirstUse() const {
    if (cleared_ || !renderer_) return;
    cleared_ = true;
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
}

bool OffscreenTarget::Clear(SDL_Color color) {
    if (!renderer_) return false;
    cleared_ = true;
    return RenderTarget::Clear(color);
}

OffscreenTarget::~OffscreenTarget() {
    if (renderer_) {
        Texture::ForgetRenderer(renderer_);
        SDL_DestroyRenderer(renderer_);
    }
    if (surface_) SDL_FreeSurface(surface_);  // leaves pixels it did not allocate alone
}

SurfacePtr OffscreenTarget::ReadPixels() {
    if (!surface_) return nullptr;
    ClearOnFirstUse();
    if (renderer_) SDL_RenderFlush(renderer_);
    SurfacePtr copy(SDL_ConvertSurfaceFormat(surface_, SDL_PIXELFORMAT_RGBA32, 0));
    if (!copy) Log::Error(std::string("Cannot copy the offscreen frame: ") + SDL_GetError());
    return copy;
}

Color32 OffscreenTarget::Pixel(int x, int y) const {
    if (!surface_) return {};
    ClearOnFirstUse();
    if (renderer_) SDL_RenderFlush(renderer_);
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(height_ - 1 - y, 0, height_ - 1);
    const auto* row = static_cast<const uint8_t*>(surface_->pixels) + y * surface_->pitch;
    Uint32 value;
    std::memcpy(&value, row + x * 4, sizeof value);
    Color32 c;
    SDL_GetRGBA(value, surface_->format, &c.r, &c.g, &c.b, &c.a);
    return c;
}

}  // namespace engine
