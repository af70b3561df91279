#pragma once

#include <SDL.h>

#include <filesystem>
#include <string>

namespace engine {

// Writes an RGBA32 surface (top row first, as frames are read back) to a PNG file. False, with
// libpng's reason in error, when the file cannot be written.
bool WritePng(const std::filesystem::path& file, const SDL_Surface& rgba, std::string& error);

}  // namespace engine
