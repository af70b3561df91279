#pragma once

#include <SDL_ttf.h>

#include <memory>
#include <string_view>

#include "engine/render/texture.h"

namespace engine {

// Copies one line rendered by SDL_ttf into a texture of white glyphs (rows bottom-up) with
// its top-left corner at (left, top) counted from the texture's top; the glyphs' coverage
// becomes alpha, so a tint gives the text its colour.
void StampTextLine(Texture& texture, SDL_Surface* line, int left, int top);

// One line of text in white glyphs on a transparent texture just big enough for it; null
// when the font cannot be opened or the text is empty. For labels drawn straight onto the
// screen; UI text goes through Text, which wraps and aligns.
std::shared_ptr<Texture> RasterizeTextLine(std::string_view font, int pixelSize,
                                           std::string_view text);

}  // namespace engine
