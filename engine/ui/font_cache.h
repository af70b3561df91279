#pragma once

#include <SDL_ttf.h>

#include <string_view>

namespace engine {

// Open fonts by resource name ("fonts/DejaVuSans") and pixel size, shared by every text
// and closed at exit. Null when the font cannot be opened; that is logged once per name.
TTF_Font* FindFont(std::string_view name, int pixelSize);

}  // namespace engine
