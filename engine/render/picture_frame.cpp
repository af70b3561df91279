/*
 * Walks a PNG's chunk headers up to the pixel data for a text chunk keyed "Frame", parses its six
 * numbers and checks them against the decoded texel size. A missing chunk leaves `error`
 * untouched, while a bad one sets it; that is how a caller tells a plain picture from a damaged
 * one.
 */
#include "engine/render/picture_frame.h"

#include <cstring>
#include <sstream>
#include <string_view>

namespace engine {

namespace {

uint32_t ReadBigEndian(const uint8_t* p) {
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | uint32_t{p[3]};
}

// The text of the "Frame" chunk, if the file has one before its pixels.
std::optional<std::string_view> FrameChunk(std::span<const uint8_t> png) {
    // The explicit length keeps the zero byte that ends a tEXt keyword, so a longer keyword
    // starting with "Frame" does not match.
    constexpr std::string_view kKeyword{"Frame\0", 6};
    size_t at = 8;  // past the signature
    while (at + 12 <= png.size()) {
        const size_t length = ReadBigEndian(&png[at]);
        const std::string_view type(reinterpret_cast<const char*>(&png[at + 4]), 4);
        // The loop condition keeps this subtraction from wrapping, and the test keeps `data` and
        // the next `at` within the file.
        if (type == "IDAT" || type == "IEND" || length > png.size() - at - 12) break;
        const std::string_view data(reinterpret_cast<const char*>(&png[at + 8]), length);
        if (type == "tEXt" && data.starts_with(kKeyword)) return data.substr(kKeyword.size());
        at += 12 + length;
    }
    return std::nullopt;
}

}  // namespace

std::optional<PictureFrame> ReadPictureFrame(std::span<const uint8_t> png, int texelsWide,
                                             int texelsHigh, std::string& error) {
    const std::optional<std::string_view> text = FrameChunk(png);
    if (!text) return std::nullopt;
    std::istringstream in{std::string(*text)};
    PictureFrame f;
    std::string rest;
    // Reading one word more catches a seventh value; trailing spaces pass.
    if (!(in >> f.width >> f.height >> f.content.x >> f.content.y >> f.content.width >>
          f.content.height) ||
        (in >> rest)) {
        error = "its frame \"" + std::string(*text) + "\" is not six whole numbers";
        return std::nullopt;
    }
    const PixelRect whole{0, 0, f.width, f.height};
    if (f.width <= 0 || f.height <= 0 || f.content.empty() ||
        !(f.content.Intersect(whole) == f.content)) {
        error = "its frame \"" + std::string(*text) + "\" puts the texels outside the picture";
        return std::nullopt;
    }
    // Kept texels stand for whole blocks of the picture, the same size each way.
    if (f.content.width % texelsWide != 0 || f.content.height % texelsHigh != 0 ||
        f.content.width / texelsWide != f.content.height / texelsHigh) {
        // Content of 200x100 over 50x25 texels passes with blocks of 4; over 50x50 it gives 4 and
        // 2 and is refused.
        error = "its frame \"" + std::string(*text) + "\" does not fit its " +
                std::to_string(texelsWide) + "x" + std::to_string(texelsHigh) + " texels";
        return std::nullopt;
    }
    return f;
}

}  // namespace engine
