#pragma once

#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/math/vec.h"

namespace engine {

// One RGBA32 texel: bytes r, g, b, a in memory, straight (not premultiplied) alpha.
struct Color32 {
    uint8_t r = 0, g = 0, b = 0, a = 0;

    constexpr bool operator==(const Color32&) const = default;
    static Color32 From(Color c);
    Color ToColor() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }
};

// A rectangle of texels; x and y from the bottom-left texel.
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;

    constexpr bool operator==(const PixelRect&) const = default;
    bool empty() const { return width <= 0 || height <= 0; }
    PixelRect Union(const PixelRect& o) const;
    PixelRect Intersect(const PixelRect& o) const;
};

// Where a baked picture's texels sit in the whole picture its art was drawn as. The art bake
// keeps only the box round what shows of a big, mostly see-through layer, or keeps a smooth
// backdrop at a fraction of its size; a sprite made from it still measures, places and
// pivots as the whole picture, and draws its texels over `content`.
struct PictureFrame {
    int width = 0, height = 0;  // the whole picture, in texels as drawn
    PixelRect content;          // where the texels go in it, from its bottom left

    constexpr bool operator==(const PictureFrame&) const = default;
    // A frame that is just the texels themselves.
    static PictureFrame Whole(int width, int height) {
        return {width, height, {0, 0, width, height}};
    }
};

// Pixels kept on the CPU, where game code reads and writes them (scratch masks, painted
// walls), with a copy on each renderer that draws them. Rows run bottom to top like sprite
// coordinates: texel (0, 0) is the bottom-left one. Writes mark the rectangle they touch,
// and the next draw on a renderer uploads only that rectangle.
//
// A picture baked without alpha (a backdrop, a close-up) is held at 3 bytes a texel, a
// quarter less memory. It reads (GetPixel, opaque) and draws as it would at 4; anything that
// asks for its texels as RGBA (pixels(), MutablePixels, a write) gets them widened once, and
// it is held at 4 from then on.
class Texture {
  public:
    Texture(int width, int height, Color32 fill = {});
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // A PNG from disk; null (with a log line naming the file) when it cannot be read.
    static std::shared_ptr<Texture> LoadPng(const std::filesystem::path& file);

    // A PNG's texels, decoded on any thread (nothing shared is touched), to become a texture
    // on the main thread.
    struct Decoded {
        int width = 0, height = 0;
        std::vector<Color32> pixels;  // rows bottom to top
        // An opaque picture's texels instead, 3 bytes (r, g, b) each, rows bottom to top.
        std::vector<uint8_t> opaqueRgb;
        std::string error;  // why there are none
        // Where the texels go in the whole picture, when the bake kept only part of it or
        // kept it smaller; the whole of it otherwise.
        std::optional<PictureFrame> frame;
        std::string frameError;  // why a frame the file carries is not used
    };
    static Decoded DecodePng(const std::filesystem::path& file);
    // Null, with a log line naming the file, when the decoding failed. The texture remembers
    // the file, so it can give its texels back while nothing shows it (see Hold).
    static std::shared_ptr<Texture> FromDecoded(const std::filesystem::path& file, Decoded decoded);
    // The header of a PNG: its size and frame, with no texels; error says why there are none.
    static Decoded ReadPngHeader(const std::filesystem::path& file);
    // A picture read from a PNG whose texels are decoded only once something holds, reads or
    // draws it (see Hold): its size is known from the file's header. Null, with a log line
    // naming the file, when the header (from ReadPngHeader) has none.
    static std::shared_ptr<Texture> FromFile(const std::filesystem::path& file,
                                             const Decoded& header);

    // Held while shown: a drawable holds its picture while it is switched on. While anything
    // holds it the texels stay; holding given-back texels starts decoding them in the
    // background. When the last holder lets go, a picture read from a file and not written
    // since gives its texels (and its renderer copies) back; they are decoded again, waited
    // for or decoded on the spot, as soon as anything reads or draws them, so nothing is ever
    // drawn from missing or half-decoded texels. Working textures made in code, and pictures
    // written to, keep theirs.
    void Hold();
    void Release();
    int holders() const { return holders_; }
    // For a picture read for what is made from it (a scratch mask) rather than shown: when
    // nothing holds it, its texels go back now instead of staying until a holder lets go.
    void GiveBackUnlessHeld() {
        if (holders_ == 0) GiveBackTexels();
    }
    // Starts decoding given-back texels in the background (nothing when they are in); the test
    // says when they are ready to be taken without waiting.
    std::function<bool()> Prepare();
    // Are the texels in memory (or, when not, still to be decoded on the next read)? Texels
    // whose background decoding has finished are taken in first.
    bool resident() {
        if (!resident_ && decoding_) TakeInIfDecoded();
        return resident_;
    }
    // Texels worked out elsewhere (width * height of them, rows bottom to top), taken over as
    // they are; null when there are not that many.
    static std::shared_ptr<Texture> FromTexels(int width, int height, std::vector<Color32> texels);

    int width() const { return width_; }
    int height() const { return height_; }
    PixelRect bounds() const { return {0, 0, width_, height_}; }

    Color32 GetPixel(int x, int y) const;    // clamped to the edges
    void SetPixel(int x, int y, Color32 c);  // outside the texture: ignored
    // Row-major from the bottom row, width() * height() texels.
    std::span<const Color32> pixels() const {
        EnsureTexels();
        BringUpToDate();
        Widen();
        return pixels_;
    }
    // Direct access for bulk writers; call MarkChanged with what was written.
    std::span<Color32> MutablePixels() {
        EnsureTexels();
        written_ = true;
        Widen();
        return pixels_;
    }
    // Copies a block in (row-major from its bottom row) and marks it changed.
    void SetPixels(const PixelRect& rect, std::span<const Color32> block);
    void Fill(Color32 c);

    // The texels' storage, one of the two.
    struct Texels {
        std::vector<Color32> rgba;
        std::vector<uint8_t> opaqueRgb;
        int64_t bytes() const {
            return static_cast<int64_t>(rgba.capacity() * sizeof(Color32) + opaqueRgb.capacity());
        }
    };
    // Hands over the texels' storage, leaving the texture empty (0 x 0), so a big picture
    // that is going away can be freed where no frame waits for it.
    Texels TakeTexels();
    // Held at 3 bytes a texel (see the class comment).
    bool packed() const { return !rgb_.empty(); }

    void MarkChanged(const PixelRect& rect);
    void MarkAllChanged() { MarkChanged(bounds()); }

    // A writer that keeps its changes back and writes them all at once (a scratch mask stamps
    // many times a frame, and its picture is read at most once a frame) is called here before
    // anything reads the texels: pixels(), GetPixel, opaque and GpuCopy. One writer at a time;
    // null stops it. The writer must stop it before it goes away.
    using WriteBack = void (*)(void* writer);
    void SetWriteBack(WriteBack writeBack, void* writer) {
        writeBack_ = writeBack;
        writer_ = writer;
    }
    const void* writeBackWriter() const { return writer_; }

    // Every texel fully opaque (a backdrop): such a picture can be copied without blending.
    // Worked out again after a change, stopping at the first see-through texel.
    bool opaque() const;

    // Drawn larger than its texels, blend between them instead of showing each as a block:
    // for coarse working textures (a scratch mask at a fraction of its picture's size).
    void SetSmoothScaling(bool smooth);
    bool smoothScaling() const { return smooth_; }

    // The renderer's copy, created on first use and brought up to date with what changed
    // since this renderer last drew it. Null if the renderer refuses the texture.
    SDL_Texture* GpuCopy(SDL_Renderer* renderer);
    // A renderer going away drops its copies (SDL frees them with the renderer).
    static void ForgetRenderer(SDL_Renderer* renderer);

    struct UploadStats {
        int uploads = 0;         // calls that sent texels to a renderer
        int64_t texelsSent = 0;  // texels sent in total
        PixelRect lastRect;      // the rectangle of the last upload
    };
    const UploadStats& uploadStats() const { return stats_; }

    // What the picture is, for the memory report (a sprite's resource name); empty for
    // working textures made in code.
    void SetLabel(std::string label) { label_ = std::move(label); }
    const std::string& label() const { return label_; }

    // The texels every live texture holds on the CPU, for finding what stays loaded and why.
    struct Held {
        std::string label;  // "WxH" when the texture has none
        int64_t bytes = 0;
    };
    struct Holdings {
        int textures = 0;
        int64_t bytes = 0;
        std::vector<Held> largest;  // biggest first
    };
    static Holdings HeldPixels(size_t largest);
    // One log line: the total, then the largest few with their sizes.
    static std::string HeldPixelsSummary(size_t largest = 6);

  private:
    struct GpuCopyEntry {
        SDL_Renderer* renderer = nullptr;
        SDL_Texture* texture = nullptr;
        PixelRect pending;  // changed since this copy was last sent
    };
    void Upload(GpuCopyEntry& entry, const PixelRect& rect);
    void Widen() const;  // to RGBA, when held at 3 bytes
    void BringUpToDate() const {
        if (writeBack_) writeBack_(writer_);
    }
    // Given-back texels come back before anything touches them.
    void EnsureTexels() const {
        if (!resident_) const_cast<Texture*>(this)->TakeBackTexels();
    }
    void TakeBackTexels();
    void TakeInIfDecoded();
    void GiveBackTexels();
    struct Decoding;

    int width_, height_;
    // RGBA, or empty while the texels are held in rgb_. Both are widened in place on a read,
    // which changes how the texels are held, not what they are.
    mutable std::vector<Color32> pixels_;
    mutable std::vector<uint8_t> rgb_;
    std::vector<GpuCopyEntry> copies_;
    mutable int opaque_ = -1;  // -1 not known since the last change
    WriteBack writeBack_ = nullptr;
    void* writer_ = nullptr;
    bool smooth_ = false;
    UploadStats stats_;
    std::string label_;
    std::filesystem::path source_;  // the file the texels can be decoded from again; or none
    bool written_ = false;          // changed since they were decoded: they cannot be given back
    bool resident_ = true;
    int holders_ = 0;
    std::shared_ptr<Decoding> decoding_;  // texels on their way back, decoded in the background
};

}  // namespace engine
