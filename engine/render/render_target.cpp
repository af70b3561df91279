/*
 * Gives render targets their shared clearing, read-back and PNG saving, built on the virtual
 * renderer and size. SavePng goes through the virtual ReadPixels, so a target with its own way of
 * reading is saved by that way.
 */
#include "engine/render/render_target.h"

#include "engine/core/log.h"
#include "engine/render/png_write.h"

namespace engine {

bool RenderTarget::Clear(SDL_Color color) {
    SDL_Renderer* renderer = sdlRenderer();
    if (!renderer) return false;
    // Clip and blend mode are renderer state that outlasts a frame, so both are set afresh;
    // without blending the colour's alpha is stored as given.
    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, color.r, color.g, color.b, color.a);
    SDL_RenderClear(renderer);
    return true;
}

SurfacePtr RenderTarget::ReadPixels() {
    SurfacePtr surface(
        SDL_CreateRGBSurfaceWithFormat(0, width(), height(), 32, SDL_PIXELFORMAT_RGBA32));
    if (!surface) {
        Log::Error(std::string("Cannot make a surface to read the frame into: ") + SDL_GetError());
        return nullptr;
    }
    BeginFrame();  // reads come from the bound target
    if (SDL_RenderReadPixels(sdlRenderer(), nullptr, SDL_PIXELFORMAT_RGBA32, surface->pixels,
                             surface->pitch) != 0) {
        Log::Error(std::string("Cannot read the frame back: ") + SDL_GetError());
        return nullptr;
    }
    return surface;
}

bool RenderTarget::SavePng(const std::filesystem::path& file) {
    std::error_code ec;
    // A bare file name has no folder to make, and `ec` then stays clear.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    if (ec) {
        Log::Error("Cannot make the folder for " + file.string() + ": " + ec.message());
        return false;
    }
    SurfacePtr pixels = ReadPixels();
    // ReadPixels has already logged the reason.
    if (!pixels) return false;
    std::string error;
    if (!WritePng(file, *pixels, error)) {
        Log::Error("Cannot write " + file.string() + ": " + error);
        return false;
    }
    return true;
}

}  // namespace engine
