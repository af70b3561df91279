#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "engine/render/texture.h"

namespace engine {

// The frame written into a baked PNG (its "Frame" text chunk: six numbers, the whole size
// then x, y, width, height of the content). None when the file has no such chunk; when it has
// one that is damaged or does not fit a picture of texelsWide x texelsHigh, none and `error`
// says what is wrong.
std::optional<PictureFrame> ReadPictureFrame(std::span<const uint8_t> png, int texelsWide,
                                             int texelsHigh, std::string& error);

}  // namespace engine
