#include "engine/render/png_write.h"

#include <png.h>

namespace engine {

bool WritePng(const std::filesystem::path& file, const SDL_Surface& rgba, std::string& error) {
    if (rgba.format->format != SDL_PIXELFORMAT_RGBA32) {
        error = std::string("the frame is ") + SDL_GetPixelFormatName(rgba.format->format) +
                ", not RGBA32";
        return false;
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(rgba.w);
    image.height = static_cast<png_uint_32>(rgba.h);
    image.format = PNG_FORMAT_RGBA;
    // One byte a component, so a row's stride in components is its pitch in bytes.
    if (png_image_write_to_file(&image, file.string().c_str(), 0, rgba.pixels, rgba.pitch, nullptr))
        return true;
    error = image.message;
    png_image_free(&image);
    return false;
}

}  // namespace engine
