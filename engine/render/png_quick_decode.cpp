#include "engine/render/png_quick_decode.h"

#include <libdeflate.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

namespace engine {

namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// As the libpng reader: a header can claim any size, and this is the most a picture may have.
constexpr size_t kMaxTexels = size_t{1} << 26;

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

// One inflater and one buffer per decoding thread, kept between pictures.
struct ThreadState {
    std::unique_ptr<libdeflate_decompressor, FreeDecompressor> inflater{
        libdeflate_alloc_decompressor()};
    std::vector<uint8_t> compressed;  // the IDAT chunks end to end, when there are several
    std::vector<uint8_t> filtered;    // the inflated rows, each behind its filter byte
    std::vector<uint8_t> row;         // an RGB row before it is widened
};

ThreadState& State() {
    thread_local ThreadState state;
    return state;
}

inline uint8_t Paeth(int a, int b, int c) {
    const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
    if (pa <= pb && pa <= pc) return static_cast<uint8_t>(a);
    return static_cast<uint8_t>(pb <= pc ? b : c);
}

// Undoes one row's filter into `out`, given the row above it already undone (`prior`, zeros
// for the first row). `n` bytes of `kBytes`-byte texels. False for a filter that is not one.
template <int kBytes>
bool Unfilter(uint8_t filter, const uint8_t* __restrict in, const uint8_t* __restrict prior,
              uint8_t* __restrict out, size_t n) {
    switch (filter) {
        case 0:
            std::memcpy(out, in, n);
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

bool DecodePngQuickly(std::span<const uint8_t> file, int& width, int& height,
                      std::vector<Color32>& pixels) {
    if (file.size() < sizeof kSignature || std::memcmp(file.data(), kSignature, 8) != 0)
        return false;
    ThreadState& state = State();
    if (!state.inflater) return false;

    uint32_t w = 0, h = 0;
    int bytes = 0;  // per texel in the file: 4 (RGBA) or 3 (RGB)
    const uint8_t* onlyIdat = nullptr;
    size_t onlyIdatSize = 0, idats = 0;
    state.compressed.clear();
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
            if (w == 0 || h == 0 || w > kMaxTexels / h) return false;
        } else if (type == "IDAT") {
            if (idats++ == 0) {
                onlyIdat = data;
                onlyIdatSize = length;
            } else {
                if (idats == 2) state.compressed.assign(onlyIdat, onlyIdat + onlyIdatSize);
                state.compressed.insert(state.compressed.end(), data, data + length);
            }
        } else if (type == "IEND") {
            ended = true;
        } else if (!Harmless(type)) {
            return false;  // a palette, transparency, a colour space: libpng's business
        }
        at += 12 + static_cast<size_t>(length);
    }
    if (idats == 0) return false;
    const uint8_t* compressed = idats == 1 ? onlyIdat : state.compressed.data();
    const size_t compressedSize = idats == 1 ? onlyIdatSize : state.compressed.size();

    const size_t rowBytes = static_cast<size_t>(w) * bytes;
    const size_t inflatedSize = (rowBytes + 1) * h;
    state.filtered.resize(inflatedSize);
    size_t inflated = 0;
    if (libdeflate_zlib_decompress(state.inflater.get(), compressed, compressedSize,
                                   state.filtered.data(), inflatedSize,
                                   &inflated) != LIBDEFLATE_SUCCESS ||
        inflated != inflatedSize)
        return false;

    std::vector<Color32> out(static_cast<size_t>(w) * h);
    auto* texels = reinterpret_cast<uint8_t*>(out.data());
    const size_t outRow = static_cast<size_t>(w) * 4;
    if (bytes == 3) state.row.assign(2 * rowBytes, 0);  // this row and the one above
    const std::vector<uint8_t> zeros(rowBytes, 0);
    for (uint32_t r = 0; r < h; ++r) {
        const uint8_t* in = &state.filtered[r * (rowBytes + 1)];
        // Rows go bottom to top: the file's first row is the picture's last.
        uint8_t* dest = texels + (h - 1 - r) * outRow;
        if (bytes == 4) {
            const uint8_t* prior = r == 0 ? zeros.data() : dest + outRow;
            if (!Unfilter<4>(in[0], in + 1, prior, dest, rowBytes)) return false;
        } else {
            uint8_t* current = state.row.data() + (r % 2) * rowBytes;
            const uint8_t* prior =
                r == 0 ? zeros.data() : state.row.data() + ((r + 1) % 2) * rowBytes;
            if (!Unfilter<3>(in[0], in + 1, prior, current, rowBytes)) return false;
            for (uint32_t x = 0; x < w; ++x) {
                dest[4 * x] = current[3 * x];
                dest[4 * x + 1] = current[3 * x + 1];
                dest[4 * x + 2] = current[3 * x + 2];
                dest[4 * x + 3] = 255;
            }
        }
    }
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    pixels = std::move(out);
    return true;
}

}  // namespace engine
