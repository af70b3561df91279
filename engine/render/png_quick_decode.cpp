#include "engine/render/png_quick_decode.h"

#include <libdeflate.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

namespace engine {

namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

uint32_t ReadBigEndian(const uint8_t* p) {
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | uint32_t{p[3]};
}

// Chunks that change nothing a reader gives back as RGBA.
bool Harmless(std::string_view type) {
    return type == "bKGD" || type == "pHYs" || type == "tEXt" || type == "zTXt" || type == "iTXt" ||
           type == "tIME";
}

struct FreeDecompressor {
    void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

// One inflater per decoding thread, kept between pictures (it holds no picture).
libdeflate_decompressor* Inflater() {
    thread_local std::unique_ptr<libdeflate_decompressor, FreeDecompressor> inflater{
        libdeflate_alloc_decompressor()};
    return inflater.get();
}

inline uint8_t Paeth(int a, int b, int c) {
    const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
    if (pa <= pb && pa <= pc) return static_cast<uint8_t>(a);
    return static_cast<uint8_t>(pb <= pc ? b : c);
}

// Undoes one row's filter into `out`, given the row above it already undone (`prior`, zeros
// for the first row). `n` bytes of `kBytes`-byte texels. `out` may lie over `in` as long as it
// starts no later: each byte is read before anything is written over it. False for a filter
// that is not one.
template <int kBytes>
bool Unfilter(uint8_t filter, const uint8_t* in, const uint8_t* __restrict prior, uint8_t* out,
              size_t n) {
    switch (filter) {
        case 0:
            std::memmove(out, in, n);
            return true;
        case 1:
            for (size_t i = 0; i < kBytes; ++i) out[i] = in[i];
            for (size_t i = kBytes; i < n; ++i)
                out[i] = static_cast<uint8_t>(in[i] + out[i - kBytes]);
            return true;
        case 2:
            for (size_t i = 0; i < n; ++i) out[i] = static_cast<uint8_t>(in[i] + prior[i]);
            return true;
        case 3:
            for (size_t i = 0; i < kBytes; ++i)
                out[i] = static_cast<uint8_t>(in[i] + (prior[i] >> 1));
            for (size_t i = kBytes; i < n; ++i)
                out[i] = static_cast<uint8_t>(in[i] + ((out[i - kBytes] + prior[i]) >> 1));
            return true;
        case 4:
            for (size_t i = 0; i < kBytes; ++i) out[i] = static_cast<uint8_t>(in[i] + prior[i]);
            for (size_t i = kBytes; i < n; ++i)
                out[i] = static_cast<uint8_t>(in[i] +
                                              Paeth(out[i - kBytes], prior[i], prior[i - kBytes]));
            return true;
        default:
            return false;
    }
}

}  // namespace

bool UsablePictureSize(uint64_t width, uint64_t height) {
    constexpr uint64_t kMaxTexels = uint64_t{1} << 26;
    return width != 0 && height != 0 && width <= kMaxTexels / height;
}

bool DecodePngQuickly(std::span<const uint8_t> file, int& width, int& height,
                      std::vector<Color32>& pixels, std::vector<uint8_t>* rgb) {
    if (file.size() < sizeof kSignature || std::memcmp(file.data(), kSignature, 8) != 0)
        return false;
    libdeflate_decompressor* inflater = Inflater();
    if (!inflater) return false;

    uint32_t w = 0, h = 0;
    int bytes = 0;  // per texel in the file: 4 (RGBA) or 3 (RGB)
    const uint8_t* onlyIdat = nullptr;
    size_t onlyIdatSize = 0, idats = 0;
    std::vector<uint8_t> joined;  // the IDAT chunks end to end, when there are several
    bool ended = false;
    for (size_t at = 8; !ended;) {
        if (file.size() - at < 12) return false;
        const uint32_t length = ReadBigEndian(&file[at]);
        if (length > file.size() - at - 12) return false;
        const uint8_t* typeAndData = &file[at + 4];
        const std::string_view type(reinterpret_cast<const char*>(typeAndData), 4);
        const uint8_t* data = typeAndData + 4;
        if (libdeflate_crc32(0, typeAndData, length + 4) != ReadBigEndian(data + length))
            return false;
        if (at == 8) {
            // The header, first: the size and the one layout read here.
            if (type != "IHDR" || length != 13) return false;
            w = ReadBigEndian(data);
            h = ReadBigEndian(data + 4);
            const uint8_t depth = data[8], colour = data[9];
            if (depth != 8 || (colour != 6 && colour != 2) || data[10] || data[11] || data[12])
                return false;
            bytes = colour == 6 ? 4 : 3;
            if (!UsablePictureSize(w, h)) return false;
        } else if (type == "IDAT") {
            if (idats++ == 0) {
                onlyIdat = data;
                onlyIdatSize = length;
            } else {
                if (idats == 2) joined.assign(onlyIdat, onlyIdat + onlyIdatSize);
                joined.insert(joined.end(), data, data + length);
            }
        } else if (type == "IEND") {
            ended = true;
        } else if (!Harmless(type)) {
            return false;  // a palette, transparency, a colour space: libpng's business
        }
        at += 12 + static_cast<size_t>(length);
    }
    if (idats == 0) return false;
    const uint8_t* compressed = idats == 1 ? onlyIdat : joined.data();
    const size_t compressedSize = idats == 1 ? onlyIdatSize : joined.size();

    // The rows are inflated into the picture's own buffer, with room for their filter bytes,
    // and undone in place from the top, each row landing no later in the buffer than where
    // its filtered bytes were: a picture costs no more memory than its texels. Rows that keep
    // their width (RGBA, or RGB kept at 3 bytes) are inflated at the start (the texels of row
    // r end before row r + 1's filtered bytes begin); RGB rows widened to RGBA at the end, so
    // their widened texels never overtake them.
    const bool packed = bytes == 3 && rgb;
    const size_t outBytes = packed ? 3 : 4;
    const size_t rowBytes = static_cast<size_t>(w) * bytes;
    const size_t inflatedSize = (rowBytes + 1) * h;
    const size_t texels = static_cast<size_t>(w) * h;
    std::vector<Color32> wide;
    std::vector<uint8_t> narrow;
    uint8_t* buffer = nullptr;
    if (packed) {
        narrow.resize(inflatedSize);
        buffer = narrow.data();
    } else {
        wide.resize(std::max(texels, (inflatedSize + 3) / 4));
        buffer = reinterpret_cast<uint8_t*>(wide.data());
    }
    const bool widened = bytes == 3 && !packed;
    const size_t inflatedAt = widened ? texels * 4 - inflatedSize : 0;
    size_t inflated = 0;
    if (libdeflate_zlib_decompress(inflater, compressed, compressedSize, buffer + inflatedAt,
                                   inflatedSize, &inflated) != LIBDEFLATE_SUCCESS ||
        inflated != inflatedSize)
        return false;

    const size_t outRow = static_cast<size_t>(w) * outBytes;
    const std::vector<uint8_t> zeros(rowBytes, 0);
    std::vector<uint8_t> rgbRows(widened ? 2 * rowBytes : 0);  // this RGB row and the last
    for (uint32_t r = 0; r < h; ++r) {
        const uint8_t* in = buffer + inflatedAt + r * (rowBytes + 1);
        uint8_t* dest = buffer + r * outRow;
        if (!widened) {
            const uint8_t* prior = r == 0 ? zeros.data() : dest - outRow;
            if (!(bytes == 4 ? Unfilter<4>(in[0], in + 1, prior, dest, rowBytes)
                             : Unfilter<3>(in[0], in + 1, prior, dest, rowBytes)))
                return false;
        } else {
            uint8_t* current = rgbRows.data() + (r % 2) * rowBytes;
            const uint8_t* prior =
                r == 0 ? zeros.data() : rgbRows.data() + ((r + 1) % 2) * rowBytes;
            if (!Unfilter<3>(in[0], in + 1, prior, current, rowBytes)) return false;
            for (uint32_t x = 0; x < w; ++x) {
                dest[4 * x] = current[3 * x];
                dest[4 * x + 1] = current[3 * x + 1];
                dest[4 * x + 2] = current[3 * x + 2];
                dest[4 * x + 3] = 255;
            }
        }
    }
    // The file's first row is the picture's last: rows run bottom to top.
    std::vector<uint8_t> swap(outRow);
    for (uint32_t top = 0, bottom = h - 1; top < bottom; ++top, --bottom) {
        uint8_t* a = buffer + top * outRow;
        uint8_t* b = buffer + bottom * outRow;
        std::memcpy(swap.data(), a, outRow);
        std::memcpy(a, b, outRow);
        std::memcpy(b, swap.data(), outRow);
    }
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    if (packed) {
        narrow.resize(texels * 3);
        *rgb = std::move(narrow);
        pixels.clear();
    } else {
        wide.resize(texels);
        pixels = std::move(wide);
    }
    return true;
}

}  // namespace engine
