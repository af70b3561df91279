/*
 * Renders text with SDL_ttf and keeps the glyphs' coverage as the alpha of a white texture.
 * StampTextLine can be called several times on one texture, so it leaves MarkAllChanged to its
 * caller.
 */
#include "engine/ui/text_raster.h"

#include <algorithm>
#include <string>

#include "engine/ui/font_cache.h"

namespace engine {

void StampTextLine(Texture& texture, SDL_Surface* line, int left, int top) {
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(line, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba) return;
    auto pixels = texture.MutablePixels();
    for (int sy = 0; sy < rgba->h; ++sy) {
        // Surface rows run downwards and texture rows upwards: in a texture 10 high, row 0 stamped
        // at top 0 lands in row 9.
        const int ty = texture.height() - 1 - (top + sy);
        if (ty < 0 || ty >= texture.height()) continue;
        const auto* row = static_cast<const uint8_t*>(rgba->pixels) + sy * rgba->pitch;
        for (int sx = 0; sx < rgba->w; ++sx) {
            const int tx = left + sx;
            if (tx < 0 || tx >= texture.width()) continue;
            Color32& texel = pixels[static_cast<size_t>(ty) * texture.width() + tx];
            // RGBA32 names the byte order, so alpha is the fourth byte. Taking the larger value
            // keeps a line's empty pixels from erasing glyphs of an overlapping line.
            texel.a = std::max(texel.a, row[sx * 4 + 3]);
        }
    }
    SDL_FreeSurface(rgba);
}

std::shared_ptr<Texture> RasterizeTextLine(std::string_view font, int pixelSize,
                                           std::string_view text) {
    if (text.empty() || pixelSize <= 0) return nullptr;
    TTF_Font* ttf = FindFont(font, pixelSize);
    if (!ttf) return nullptr;
    const std::string line(text);
    SDL_Surface* surface = TTF_RenderUTF8_Blended(ttf, line.c_str(), SDL_Color{255, 255, 255, 255});
    if (!surface) return nullptr;
    auto texture = std::make_shared<Texture>(surface->w, surface->h, Color32{255, 255, 255, 0});
    StampTextLine(*texture, surface, 0, 0);
    SDL_FreeSurface(surface);
    texture->MarkAllChanged();
    return texture;
}

}  // namespace engine
