/*
 * Reads PNG files into RGBA pictures and writes them back with a text chunk that records where the
 * kept texels sat. Reading uses libpng's simplified API, which converts to RGBA; writing uses the
 * full API, needed for the text chunk. Both report failure by returning false with a message.
 */
#include "picture.h"

#include <png.h>

#include <cstdio>
#include <memory>

namespace artbake {

// Looks at every fourth byte, the alpha. A picture without texels counts as opaque.
bool Picture::Opaque() const {
    for (size_t i = 3; i < rgba.size(); i += 4)
        if (rgba[i] != 255) return false;
    return true;
}

// Six numbers with single spaces: a 16x8 box at (4, 6) in a 64x32 picture gives "64 32 4 6 16 8".
std::string FrameText(const Frame& f) {
    return std::to_string(f.width) + " " + std::to_string(f.height) + " " + std::to_string(f.x) +
           " " + std::to_string(f.y) + " " + std::to_string(f.contentWidth) + " " +
           std::to_string(f.contentHeight);
}

bool ReadPng(const std::string& file, Picture& out, std::string& error) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.c_str())) {
        error = file + " cannot be read: " + image.message;
        return false;
    }
    // Set between the two read calls: it makes libpng deliver 4 bytes per texel whatever the file
    // holds, and PNG_IMAGE_SIZE below depends on it.
    image.format = PNG_FORMAT_RGBA;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr)) {
        error = file + " cannot be decoded: " + image.message;
        // The message is copied first, then the read state is released.
        png_image_free(&image);
        return false;
    }
    return true;
}

namespace {

struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};

}  // namespace

bool WritePng(const std::string& file, const Picture& picture, const Frame& frame,
              std::string& error) {
    // Owns the file, so each return below closes it.
    std::unique_ptr<FILE, FileCloser> out{std::fopen(file.c_str(), "wb")};
    if (!out) {
        error = file + " cannot be written";
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        // Also reached when png itself is null, which libpng accepts here.
        png_destroy_write_struct(&png, nullptr);
        error = "out of memory writing " + file;
        return false;
    }
    // libpng reports a write error by jumping back here, where setjmp then returns nonzero;
    // without this the default handler would end the program.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        error = file + " could not be written";
        return false;
    }
    png_init_io(png, out.get());
    const bool opaque = picture.Opaque();
    png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width),
                 static_cast<png_uint_32>(picture.height), 8,
                 opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    const std::string text = FrameText(frame);
    png_text chunk{};
    chunk.compression = PNG_TEXT_COMPRESSION_NONE;
    chunk.key = const_cast<char*>("Frame");
    chunk.text = const_cast<char*>(text.c_str());
    chunk.text_length = text.size();
    png_set_text(png, info, &chunk, 1);
    // The header declares 3 or 4 channels, while the rows below are handed over with 4 bytes per
    // texel either way.
    png_write_info(png, info);
    // An opaque picture drops its alpha byte on the way out.
    if (opaque) png_set_filler(png, 0, PNG_FILLER_AFTER);
    for (int y = 0; y < picture.height; ++y)
        png_write_row(png, picture.rgba.data() + static_cast<size_t>(y) * picture.width * 4);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace artbake
