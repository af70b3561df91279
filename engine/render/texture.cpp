#include "engine/render/texture.h"

#include <utility>

#include <png.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <future>

#include "engine/core/background_jobs.h"
#include "engine/core/log.h"
#include "engine/core/number_text.h"
#include "engine/render/picture_frame.h"
#include "engine/render/png_quick_decode.h"

namespace engine {

namespace {

uint8_t ToByte(float channel) {
    return static_cast<uint8_t>(std::clamp(channel, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// Every texture that holds a copy on some renderer, so a renderer going away can be forgotten
// by all of them. Never destroyed: cached sprites let go of their textures during static
// destruction, possibly after this list would have gone.
std::vector<Texture*>& LiveTextures() {
    static auto* textures = new std::vector<Texture*>;
    return *textures;
}

}  // namespace

Color32 Color32::From(Color c) {
    return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
}

PixelRect PixelRect::Union(const PixelRect& o) const {
    if (empty()) return o;
    if (o.empty()) return *this;
    const int x0 = std::min(x, o.x), y0 = std::min(y, o.y);
    const int x1 = std::max(x + width, o.x + o.width), y1 = std::max(y + height, o.y + o.height);
    return {x0, y0, x1 - x0, y1 - y0};
}

PixelRect PixelRect::Intersect(const PixelRect& o) const {
    const int x0 = std::max(x, o.x), y0 = std::max(y, o.y);
    const int x1 = std::min(x + width, o.x + o.width), y1 = std::min(y + height, o.y + o.height);
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

Texture::Texture(int width, int height, Color32 fill)
    : width_(std::max(width, 1)),
      height_(std::max(height, 1)),
      pixels_(static_cast<size_t>(width_) * height_, fill) {
    LiveTextures().push_back(this);
}

Texture::~Texture() {
    for (GpuCopyEntry& entry : copies_)
        if (entry.texture) SDL_DestroyTexture(entry.texture);
    std::erase(LiveTextures(), this);
}

Texture::Texels Texture::TakeTexels() {
    if (resident_) BringUpToDate();
    width_ = height_ = 0;
    opaque_ = -1;
    source_.clear();
    decoding_.reset();
    resident_ = true;
    return {std::exchange(pixels_, {}), std::exchange(rgb_, {})};
}

void Texture::Widen() const {
    if (rgb_.empty()) return;
    const size_t texels = static_cast<size_t>(width_) * height_;
    pixels_.resize(texels);
    for (size_t i = 0; i < texels; ++i)
        pixels_[i] = {rgb_[3 * i], rgb_[3 * i + 1], rgb_[3 * i + 2], 255};
    rgb_ = {};
}

namespace {

std::vector<uint8_t> ReadBytes(const std::filesystem::path& file) {
    std::vector<uint8_t> bytes;
    if (std::ifstream in{file, std::ios::binary | std::ios::ate}) {
        bytes.resize(static_cast<size_t>(std::max<std::streamoff>(0, in.tellg())));
        in.seekg(0);
        if (!in.read(reinterpret_cast<char*>(bytes.data()),
                     static_cast<std::streamsize>(bytes.size())))
            bytes.clear();
    }
    return bytes;
}

uint32_t BigEndian32(const uint8_t* p) {
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

// Every PNG starts with its signature and then its IHDR chunk, which gives the size.
bool ReadPngSize(std::span<const uint8_t> bytes, int& width, int& height) {
    static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (bytes.size() < 33 || !std::equal(kSignature, kSignature + 8, bytes.begin()) ||
        std::memcmp(bytes.data() + 12, "IHDR", 4) != 0)
        return false;
    const uint32_t w = BigEndian32(bytes.data() + 16), h = BigEndian32(bytes.data() + 20);
    if (!UsablePictureSize(w, h)) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

}  // namespace

Texture::Decoded Texture::ReadPngHeader(const std::filesystem::path& file) {
    Decoded out;
    const std::vector<uint8_t> bytes = ReadBytes(file);
    if (!ReadPngSize(bytes, out.width, out.height)) {
        out.width = out.height = 0;
        out.error = bytes.empty() ? "cannot be read" : "is not a PNG picture of a usable size";
        return out;
    }
    out.frame = ReadPictureFrame(bytes, out.width, out.height, out.frameError);
    return out;
}

// Texels on their way back from the file, decoded on a background thread.
struct Texture::Decoding {
    std::future<Decoded> result;
    std::atomic<bool> done = false;
};

std::shared_ptr<Texture> Texture::FromFile(const std::filesystem::path& file,
                                           const Decoded& header) {
    if (!header.error.empty()) {
        Log::Error("Failed to read image " + file.string() + ": " + header.error);
        return nullptr;
    }
    auto texture = std::make_shared<Texture>(1, 1);
    texture->width_ = header.width;
    texture->height_ = header.height;
    texture->pixels_ = {};
    texture->source_ = file;
    texture->resident_ = false;
    return texture;
}

void Texture::Hold() {
    if (holders_++ == 0 && !resident_) Prepare();
}

void Texture::Release() {
    if (holders_ > 0 && --holders_ == 0) GiveBackTexels();
}

std::function<bool()> Texture::Prepare() {
    if (resident_) return [] { return true; };
    if (!decoding_) {
        auto decoding = std::make_shared<Decoding>();
        auto promise = std::make_shared<std::promise<Decoded>>();
        decoding->result = promise->get_future();
        BackgroundJobs::Shared().Run([promise, decoding, file = source_] {
            promise->set_value(DecodePng(file));
            decoding->done = true;
        });
        decoding_ = std::move(decoding);
    }
    return [decoding = decoding_] { return decoding->done.load(); };
}

void Texture::TakeBackTexels() {
    Decoded decoded;
    const bool waits = !decoding_ || !decoding_->done;
    const auto start = std::chrono::steady_clock::now();
    if (decoding_) {
        // Rather than sit idle while the pool works through what was queued before this one.
        while (!decoding_->done && BackgroundJobs::Shared().RunOne()) {
        }
        decoded = decoding_->result.get();
        decoding_.reset();
    } else {
        decoded = DecodePng(source_);
    }
    // A picture read or drawn before it was prepared costs its frame the wait: worth knowing
    // when a frame is slow.
    if (waits)
        Log::Info("Picture " + (label_.empty() ? source_.string() : label_) +
                  " was wanted before it was decoded: waited " +
                  NumberText(std::round(std::chrono::duration<double, std::milli>(
                                            std::chrono::steady_clock::now() - start)
                                            .count() *
                                        10) /
                             10) +
                  " ms");
    resident_ = true;
    if (decoded.error.empty() && decoded.width == width_ && decoded.height == height_) {
        pixels_ = std::move(decoded.pixels);
        rgb_ = std::move(decoded.opaqueRgb);
    } else {
        // The file changed or broke since its header was read: shown see-through, reported.
        Log::Error(
            "Failed to read image " + source_.string() + ": " +
            (decoded.error.empty() ? "its size is not the one its header gave" : decoded.error) +
            "; drawn see-through");
        pixels_.assign(static_cast<size_t>(width_) * height_, Color32{});
        rgb_ = {};
        written_ = true;
    }
    for (GpuCopyEntry& entry : copies_) entry.pending = bounds();
}

void Texture::TakeInIfDecoded() {
    if (decoding_ && decoding_->done) TakeBackTexels();
}

void Texture::GiveBackTexels() {
    if (source_.empty() || written_ || writer_ || !resident_) {
        decoding_.reset();  // a decoding still under way is no longer wanted
        return;
    }
    for (GpuCopyEntry& entry : copies_)
        if (entry.texture) SDL_DestroyTexture(entry.texture);
    copies_.clear();
    resident_ = false;
    // Freeing a big picture takes a frame a millisecond or more.
    constexpr size_t kFreedAway = size_t{1} << 18;
    if (pixels_.size() + rgb_.size() / 3 >= kFreedAway) {
        auto texels = std::make_shared<Texels>(Texels{std::move(pixels_), std::move(rgb_)});
        BackgroundJobs::Shared().RunFirstAlone([texels] { *texels = {}; });
    }
    pixels_ = {};
    rgb_ = {};
}

Texture::Decoded Texture::DecodePng(const std::filesystem::path& file) {
    // Decoded with libpng straight into RGBA rows rather than through the SDL image loader:
    // SDL hands every converted surface a pixel format from one shared cache, and decoding
    // threads would then meet there on every picture.
    Decoded out;
    std::vector<uint8_t> bytes = ReadBytes(file);
    // Where the bake put the texels, read from the same bytes once the size is known. The
    // texels are handed on as they are, never copied: a copy doubled every picture for as
    // long as it was being made.
    const auto readFrame = [&] {
        if (!out.pixels.empty() || !out.opaqueRgb.empty())
            out.frame = ReadPictureFrame(bytes, out.width, out.height, out.frameError);
    };
    // The art bake's own kind of file the quick way; anything else, or anything wrong, through
    // libpng, which also says what is wrong.
    if (!bytes.empty() &&
        DecodePngQuickly(bytes, out.width, out.height, out.pixels, &out.opaqueRgb)) {
        readFrame();
        return out;
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.string().c_str())) {
        out.error = std::string("cannot be read: ") + image.message;
        png_image_free(&image);
        return out;
    }
    image.format = PNG_FORMAT_RGBA;
    const auto width = static_cast<size_t>(image.width);
    const auto height = static_cast<size_t>(image.height);
    if (!UsablePictureSize(width, height)) {
        out.error = "cannot be read: " + std::to_string(width) + "x" + std::to_string(height) +
                    " is not a size a picture can have here";
        png_image_free(&image);
        return out;
    }
    out.pixels.resize(width * height);
    // A negative row stride makes libpng write the last row first: our rows run bottom to
    // top like sprite coordinates.
    const auto stride = -static_cast<png_int_32>(PNG_IMAGE_ROW_STRIDE(image));
    if (!png_image_finish_read(&image, nullptr, out.pixels.data(), stride, nullptr)) {
        out.error = std::string("cannot be decoded: ") + image.message;
        out.pixels.clear();
        png_image_free(&image);
        return out;
    }
    out.width = static_cast<int>(width);
    out.height = static_cast<int>(height);
    readFrame();
    return out;
}

std::shared_ptr<Texture> Texture::FromDecoded(const std::filesystem::path& file, Decoded decoded) {
    if (!decoded.error.empty() || decoded.width <= 0 || decoded.height <= 0) {
        Log::Error("Failed to read image " + file.string() + ": " +
                   (decoded.error.empty() ? std::string("no pixels") : decoded.error));
        return nullptr;
    }
    auto texture = std::make_shared<Texture>(1, 1);
    texture->width_ = decoded.width;
    texture->height_ = decoded.height;
    texture->pixels_ = std::move(decoded.pixels);
    texture->rgb_ = std::move(decoded.opaqueRgb);
    texture->source_ = file;
    return texture;
}

std::shared_ptr<Texture> Texture::FromTexels(int width, int height, std::vector<Color32> texels) {
    if (width <= 0 || height <= 0 || texels.size() != static_cast<size_t>(width) * height)
        return nullptr;
    auto texture = std::make_shared<Texture>(1, 1);
    texture->width_ = width;
    texture->height_ = height;
    texture->pixels_ = std::move(texels);
    return texture;
}

std::shared_ptr<Texture> Texture::LoadPng(const std::filesystem::path& file) {
    return FromDecoded(file, DecodePng(file));
}

Color32 Texture::GetPixel(int x, int y) const {
    EnsureTexels();
    BringUpToDate();
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    const size_t i = static_cast<size_t>(y) * width_ + x;
    if (!rgb_.empty()) return {rgb_[3 * i], rgb_[3 * i + 1], rgb_[3 * i + 2], 255};
    return pixels_[i];
}

void Texture::SetPixel(int x, int y, Color32 c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    EnsureTexels();
    written_ = true;
    Widen();
    pixels_[static_cast<size_t>(y) * width_ + x] = c;
    MarkChanged({x, y, 1, 1});
}

void Texture::SetPixels(const PixelRect& rect, std::span<const Color32> block) {
    const PixelRect clipped = rect.Intersect(bounds());
    if (clipped.empty() || block.size() < static_cast<size_t>(rect.width) * rect.height) return;
    EnsureTexels();
    written_ = true;
    Widen();
    for (int y = clipped.y; y < clipped.y + clipped.height; ++y) {
        const Color32* src =
            &block[static_cast<size_t>(y - rect.y) * rect.width + (clipped.x - rect.x)];
        std::copy(src, src + clipped.width, &pixels_[static_cast<size_t>(y) * width_ + clipped.x]);
    }
    MarkChanged(clipped);
}

void Texture::Fill(Color32 c) {
    decoding_.reset();
    resident_ = true;
    written_ = true;
    rgb_ = {};
    pixels_.assign(static_cast<size_t>(width_) * height_, c);
    MarkAllChanged();
}

bool Texture::opaque() const {
    if (opaque_ >= 0 && !resident_) return opaque_ == 1;  // the file's texels have not changed
    EnsureTexels();
    BringUpToDate();
    if (!rgb_.empty()) return true;
    if (opaque_ < 0)
        opaque_ = std::all_of(pixels_.begin(), pixels_.end(),
                              [](const Color32& c) { return c.a == 255; });
    return opaque_ == 1;
}

void Texture::MarkChanged(const PixelRect& rect) {
    const PixelRect clipped = rect.Intersect(bounds());
    if (clipped.empty()) return;
    written_ = true;
    opaque_ = -1;
    for (GpuCopyEntry& entry : copies_) entry.pending = entry.pending.Union(clipped);
}

void Texture::SetSmoothScaling(bool smooth) {
    smooth_ = smooth;
    for (GpuCopyEntry& entry : copies_)
        SDL_SetTextureScaleMode(entry.texture, smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
}

SDL_Texture* Texture::GpuCopy(SDL_Renderer* renderer) {
    EnsureTexels();
    BringUpToDate();
    auto it = std::find_if(copies_.begin(), copies_.end(),
                           [renderer](const GpuCopyEntry& e) { return e.renderer == renderer; });
    if (it == copies_.end()) {
        // ARGB8888 is every renderer's native format; SDL's software renderer blends scaled
        // copies of it twice as fast as RGBA32.
        SDL_Texture* created = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                                 SDL_TEXTUREACCESS_STREAMING, width_, height_);
        if (!created) {
            Log::Error(std::string("A renderer refused a texture: ") + SDL_GetError());
            return nullptr;
        }
        SDL_SetTextureBlendMode(created, SDL_BLENDMODE_BLEND);
        if (smooth_) SDL_SetTextureScaleMode(created, SDL_ScaleModeLinear);
        copies_.push_back({renderer, created, bounds()});
        it = copies_.end() - 1;
    }
    if (!it->pending.empty()) {
        Upload(*it, it->pending);
        it->pending = {};
    }
    return it->texture;
}

namespace {

// RGBA32 bytes (r, g, b, a) read as one little-endian word, to ARGB8888: swap red and blue.
// Plain shifts and masks, so the compiler does whole rows at a time.
inline uint32_t ArgbOf(uint32_t rgba) {
    return (rgba & 0xff00ff00u) | ((rgba >> 16) & 0xffu) | ((rgba & 0xffu) << 16);
}

}  // namespace

void Texture::Upload(GpuCopyEntry& entry, const PixelRect& rect) {
    static_assert(SDL_BYTEORDER == SDL_LIL_ENDIAN, "the texel swizzle reads RGBA32 as a word");
    // SDL counts rows from the top. The changed block is flipped and converted in one pass,
    // straight into the renderer's copy (the software renderer's own texels; a GPU renderer's
    // upload buffer), with no staging copies of a big picture on the way.
    const SDL_Rect target{rect.x, height_ - rect.y - rect.height, rect.width, rect.height};
    void* locked = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(entry.texture, &target, &locked, &pitch) != 0) {
        Log::Error(std::string("A renderer refused a texture update: ") + SDL_GetError());
        return;
    }
    for (int row = 0; row < rect.height; ++row) {
        const int sourceRow = rect.y + rect.height - 1 - row;
        const size_t first = static_cast<size_t>(sourceRow) * width_ + rect.x;
        auto* dst = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked) +
                                                static_cast<size_t>(row) * pitch);
        if (!rgb_.empty()) {
            const uint8_t* src = &rgb_[3 * first];
            for (int x = 0; x < rect.width; ++x)
                dst[x] = 0xff000000u | uint32_t{src[3 * x]} << 16 | uint32_t{src[3 * x + 1]} << 8 |
                         src[3 * x + 2];
            continue;
        }
        const Color32* src = &pixels_[first];
        for (int x = 0; x < rect.width; ++x) {
            uint32_t rgba;
            std::memcpy(&rgba, &src[x], sizeof rgba);
            dst[x] = ArgbOf(rgba);
        }
    }
    SDL_UnlockTexture(entry.texture);
    ++stats_.uploads;
    stats_.texelsSent += static_cast<int64_t>(rect.width) * rect.height;
    stats_.lastRect = rect;
}

Texture::Holdings Texture::HeldPixels(size_t largest) {
    Holdings out;
    std::vector<Held> all;
    for (Texture* texture : LiveTextures()) {
        texture->resident();  // decoded in the background: counted as held
        const int64_t bytes = static_cast<int64_t>(texture->pixels_.capacity() * sizeof(Color32) +
                                                   texture->rgb_.capacity());
        ++out.textures;
        out.bytes += bytes;
        all.push_back({texture->label_.empty() ? std::to_string(texture->width_) + "x" +
                                                     std::to_string(texture->height_)
                                               : texture->label_,
                       bytes});
    }
    const size_t kept = std::min(largest, all.size());
    std::partial_sort(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(kept), all.end(),
                      [](const Held& a, const Held& b) { return a.bytes > b.bytes; });
    all.resize(kept);
    out.largest = std::move(all);
    return out;
}

std::string Texture::HeldPixelsSummary(size_t largest) {
    const auto mib = [](int64_t bytes) {
        return NumberText(std::round(bytes / (1024.0 * 1024.0) * 10) / 10);
    };
    const Holdings held = HeldPixels(largest);
    std::string line = std::to_string(held.textures) + " pictures hold " + mib(held.bytes) +
                       " MiB of texels; largest:";
    for (const Held& h : held.largest) line += " " + h.label + " " + mib(h.bytes);
    return line;
}

void Texture::ForgetRenderer(SDL_Renderer* renderer) {
    for (Texture* texture : LiveTextures())
        std::erase_if(texture->copies_, [renderer](const GpuCopyEntry& e) {
            // SDL frees a renderer's textures with it; only the record goes.
            return e.renderer == renderer;
        });
}

}  // namespace engine
