#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/render/texture.h"

namespace engine {

// The one kind of PNG the art bake writes (8-bit RGBA or RGB, not interlaced, no colour
// space or transparency chunks), decoded with a whole-buffer inflater, which is about twice
// as fast as the streaming one behind libpng. Pixels come out as libpng's simplified reader
// gives them: rows bottom to top, RGB widened with alpha 255.
//
// With `rgb`, an RGB file (a picture every texel of which is opaque) is given as it is, 3
// bytes a texel, rows bottom to top, into `rgb`, and `pixels` is left empty.
//
// False, with nothing written, for any other file and for any fault (a checksum that does not
// match, a short or long picture): the caller then reads the file with libpng, which handles
// every kind and names what is wrong.
// A damaged header can claim any size: a picture larger than this one limit is refused
// before anything is allocated for it, whichever reader meets the header.
bool UsablePictureSize(uint64_t width, uint64_t height);

bool DecodePngQuickly(std::span<const uint8_t> file, int& width, int& height,
                      std::vector<Color32>& pixels, std::vector<uint8_t>* rgb = nullptr);

}  // namespace engine
