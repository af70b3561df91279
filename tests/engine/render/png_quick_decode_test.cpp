#include "engine/render/png_quick_decode.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <vector>

namespace engine {
namespace {

struct Written {
    std::vector<uint8_t> bytes;
};

void Append(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<Written*>(png_get_io_ptr(png));
    out->bytes.insert(out->bytes.end(), data, data + length);
}

// A picture whose texels differ from their neighbours in every channel, so each filter has
// work to do; written by libpng with one filter, as RGBA or RGB, with extra chunks if asked.
std::vector<uint8_t> Picture(int width, int height, int filter, bool alpha,
                             bool transparency = false) {
    Written out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, &Append, nullptr);
    png_set_IHDR(png, info, width, height, 8, alpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_filter(png, 0, filter);
    if (transparency) {
        png_color_16 key{};
        key.red = 7;
        png_set_tRNS(png, info, nullptr, 0, &key);
    }
    png_write_info(png, info);
    const int channels = alpha ? 4 : 3;
    std::vector<uint8_t> row(static_cast<size_t>(width) * channels);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < channels; ++c)
                row[static_cast<size_t>(x) * channels + c] =
                    static_cast<uint8_t>((x * 37 + y * 91 + c * 53 + x * y) & 0xFF);
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out.bytes;
}

// What libpng's simplified reader gives for the same bytes, rows bottom to top.
std::vector<Color32> ReadWithLibpng(const std::vector<uint8_t>& bytes, int& width, int& height) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    EXPECT_TRUE(png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()));
    image.format = PNG_FORMAT_RGBA;
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    std::vector<Color32> pixels(static_cast<size_t>(width) * height);
    EXPECT_TRUE(png_image_finish_read(&image, nullptr, pixels.data(),
                                      -static_cast<png_int_32>(PNG_IMAGE_ROW_STRIDE(image)),
                                      nullptr));
    return pixels;
}

TEST(PngQuickDecode, GivesWhatLibpngGivesForEveryFilterAsRgbaAndRgb) {
    const int filters[] = {PNG_FILTER_NONE, PNG_FILTER_SUB,   PNG_FILTER_UP,
                           PNG_FILTER_AVG,  PNG_FILTER_PAETH, PNG_ALL_FILTERS};
    for (const bool alpha : {true, false})
        for (const int filter : filters) {
            const auto bytes = Picture(37, 23, filter, alpha);
            int w = 0, h = 0, expectedW = 0, expectedH = 0;
            std::vector<Color32> pixels;
            ASSERT_TRUE(DecodePngQuickly(bytes, w, h, pixels)) << filter << " " << alpha;
            const auto expected = ReadWithLibpng(bytes, expectedW, expectedH);
            EXPECT_EQ(w, expectedW);
            EXPECT_EQ(h, expectedH);
            EXPECT_TRUE(pixels == expected) << "filter " << filter << ", alpha " << alpha;
        }
}

// An RGB file kept at 3 bytes a texel holds exactly libpng's texels without their alpha.
TEST(PngQuickDecode, KeepsAnRgbFileAtThreeBytesATexelWhenAsked) {
    for (const int filter : {PNG_FILTER_NONE, PNG_FILTER_SUB, PNG_FILTER_UP, PNG_FILTER_AVG,
                             PNG_FILTER_PAETH, PNG_ALL_FILTERS}) {
        const auto bytes = Picture(37, 23, filter, false);
        int w = 0, h = 0, expectedW = 0, expectedH = 0;
        std::vector<Color32> pixels;
        std::vector<uint8_t> rgb;
        ASSERT_TRUE(DecodePngQuickly(bytes, w, h, pixels, &rgb)) << filter;
        EXPECT_TRUE(pixels.empty());
        const auto expected = ReadWithLibpng(bytes, expectedW, expectedH);
        ASSERT_EQ(rgb.size(), expected.size() * 3);
        std::vector<Color32> widened;
        for (size_t i = 0; i < expected.size(); ++i)
            widened.push_back({rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2], 255});
        EXPECT_TRUE(widened == expected) << "filter " << filter;
    }
    // A file with alpha is given as RGBA all the same.
    int w = 0, h = 0;
    std::vector<Color32> pixels;
    std::vector<uint8_t> rgb;
    ASSERT_TRUE(DecodePngQuickly(Picture(9, 7, PNG_FILTER_PAETH, true), w, h, pixels, &rgb));
    EXPECT_EQ(pixels.size(), 63u);
    EXPECT_TRUE(rgb.empty());
}

// Anything it does not read exactly as libpng would is left to libpng: another layout, a
// transparency chunk, a damaged checksum, a cut-off file.
TEST(PngQuickDecode, LeavesEveryOtherFileToLibpng) {
    int w = 0, h = 0;
    std::vector<Color32> pixels;
    EXPECT_FALSE(DecodePngQuickly(Picture(8, 8, PNG_FILTER_NONE, false, true), w, h, pixels));

    auto damaged = Picture(8, 8, PNG_FILTER_SUB, true);
    damaged[damaged.size() / 2] ^= 0x40;  // inside the picture data: its checksum fails
    EXPECT_FALSE(DecodePngQuickly(damaged, w, h, pixels));

    auto cut = Picture(8, 8, PNG_FILTER_SUB, true);
    cut.resize(cut.size() - 20);
    EXPECT_FALSE(DecodePngQuickly(cut, w, h, pixels));

    const std::vector<uint8_t> notPng(64, 'x');
    EXPECT_FALSE(DecodePngQuickly(notPng, w, h, pixels));
    EXPECT_TRUE(pixels.empty());
    EXPECT_EQ(w, 0);
}

}  // namespace
}  // namespace engine
