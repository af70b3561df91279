#pragma once

#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace testing_support {

// A w x h PNG written as the art bake writes one: 8-bit RGBA, or RGB for a picture without
// alpha, no colour-space chunks, with a "Frame" text chunk when `frame` is given. `rows` holds
// the texels from the top row down, 4 or 3 bytes each.
inline void WriteBakedPng(const std::filesystem::path& file, int w, int h, bool alpha,
                          const std::vector<uint8_t>& rows, const char* frame = nullptr) {
    const size_t rowBytes = static_cast<size_t>(w) * (alpha ? 4 : 3);
    ASSERT_EQ(rows.size(), rowBytes * h);
    std::filesystem::create_directories(file.parent_path());
    FILE* out = std::fopen(file.c_str(), "wb");
    ASSERT_TRUE(out);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, out);
    png_set_IHDR(png, info, w, h, 8, alpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_text text{};
    if (frame) {
        text.compression = PNG_TEXT_COMPRESSION_NONE;
        text.key = const_cast<char*>("Frame");
        text.text = const_cast<char*>(frame);
        png_set_text(png, info, &text, 1);
    }
    png_write_info(png, info);
    for (int y = 0; y < h; ++y) png_write_row(png, &rows[static_cast<size_t>(y) * rowBytes]);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(out);
}

}  // namespace testing_support
