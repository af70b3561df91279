#include "engine/scratch/mask_filter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <vector>

#include "engine/core/background_jobs.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {

namespace {

// The texture column (or row) of picture texel s, where content starting at c over n picture
// texels is covered by m texture texels; -1 outside the content.
int TexelOf(int s, int c, int n, int m) {
    return s < c || s >= c + n ? -1 : static_cast<int>(int64_t(s - c) * m / n);
}

template <typename Sum>
void AddSums(const Color32* texels, int count, Sum* sums) {
    for (int i = 0; i < count; ++i) {
        const Color32 c = texels[i];
        Sum* s = sums + 4 * i;
        s[0] += static_cast<Sum>(c.r * c.a);
        s[1] += static_cast<Sum>(c.g * c.a);
        s[2] += static_cast<Sum>(c.b * c.a);
        s[3] += c.a;
    }
}

// The widest span of picture texels behind one mask texel, over all of them.
int WidestSpan(int n, int length) {
    int widest = 0;
    for (int i = 0; i < n; ++i) {
        int begin, end;
        MaskSourceSpan(i, n, length, begin, end);
        widest = std::max(widest, end - begin);
    }
    return widest;
}

// The picture columns behind each mask column of the window, and for each picture column the
// slot of the column sums it reads: its texture column's, or a last one that stays zero for
// columns outside the content.
struct Columns {
    std::vector<int> spanBegin, spanEnd;  // per mask column, in picture columns from `first`
    std::vector<int> slot;                // per picture column from `first`, times 4
    int firstTexel = 0, texels = 0;       // the texture columns summed, from the region's left
};

Columns ColumnsOf(const MaskFilter& f) {
    const PixelRect& window = f.window;
    const PixelRect& content = f.frame.content;
    Columns c;
    int first, last, unused;
    MaskSourceSpan(window.x, f.maskWidth, f.frame.width, first, unused);
    MaskSourceSpan(window.x + window.width - 1, f.maskWidth, f.frame.width, unused, last);
    c.spanBegin.resize(static_cast<size_t>(window.width));
    c.spanEnd.resize(static_cast<size_t>(window.width));
    for (int x = 0; x < window.width; ++x) {
        int x0, x1;
        MaskSourceSpan(window.x + x, f.maskWidth, f.frame.width, x0, x1);
        c.spanBegin[static_cast<size_t>(x)] = x0 - first;
        c.spanEnd[static_cast<size_t>(x)] = x1 - first;
    }
    int lowest = f.region.width, highest = -1;
    c.slot.resize(static_cast<size_t>(last - first));
    for (int p = first; p < last; ++p) {
        const int t = TexelOf(p, content.x, content.width, f.region.width);
        c.slot[static_cast<size_t>(p - first)] = t;
        if (t >= 0) lowest = std::min(lowest, t), highest = std::max(highest, t);
    }
    c.texels = std::max(0, highest - lowest + 1);
    c.firstTexel = c.texels > 0 ? lowest : 0;
    for (int& s : c.slot) s = 4 * (s < 0 ? c.texels : s - c.firstTexel);
    return c;
}

// Mask texels with up to this many picture texels behind them have sums a float holds exactly
// and means a float division gets exactly (see MeanTexelsPlain); they are summed in 32 bits.
// Coarser ones, far coarser than any quality, are summed in 64 bits and divided as integers.
constexpr int kMostTexelsForFloat = 257;

template <typename Sum>
void FilterRows(const MaskFilter& f, int rowBegin, int rowEnd, std::span<Color32> out,
                std::span<uint8_t> baseAlpha) {
    const PixelRect& content = f.frame.content;
    const PixelRect& window = f.window;
    const Columns columns = ColumnsOf(f);
    const size_t w = static_cast<size_t>(window.width);
    std::vector<Sum> sums(4 * static_cast<size_t>(columns.texels + 1));
    std::vector<Sum> texelSums(4 * w);
    std::vector<uint32_t> counts(w);

    const std::span<const Color32> in = f.source->pixels();
    const size_t stride = static_cast<size_t>(f.source->width());
    for (int y = rowBegin; y < rowEnd; ++y) {
        int y0, y1;
        MaskSourceSpan(window.y + y, f.maskHeight, f.frame.height, y0, y1);
        std::fill(sums.begin(), sums.end(), Sum{0});
        for (int sy = y0; sy < y1; ++sy) {
            const int ty = TexelOf(sy, content.y, content.height, f.region.height);
            if (ty < 0 || columns.texels == 0) continue;
            const Color32* row = &in[static_cast<size_t>(f.region.y + ty) * stride + f.region.x +
                                     columns.firstTexel];
            if constexpr (std::is_same_v<Sum, uint32_t>)
                AddColumnSumsVector(row, columns.texels, sums.data());
            else
                AddSums(row, columns.texels, sums.data());
        }
        for (size_t x = 0; x < w; ++x) {
            Sum* t = &texelSums[4 * x];
            t[0] = t[1] = t[2] = t[3] = 0;
            for (int p = columns.spanBegin[x]; p < columns.spanEnd[x]; ++p) {
                const Sum* s = sums.data() + columns.slot[static_cast<size_t>(p)];
                for (int k = 0; k < 4; ++k) t[k] += s[k];
            }
            counts[x] =
                static_cast<uint32_t>((y1 - y0) * (columns.spanEnd[x] - columns.spanBegin[x]));
        }
        const size_t at = static_cast<size_t>(y) * w;
        if constexpr (std::is_same_v<Sum, uint32_t>) {
            MeanTexelsVector(texelSums.data(), counts.data(), window.width, &out[at],
                             &baseAlpha[at]);
        } else {
            for (size_t x = 0; x < w; ++x) {
                const Sum* t = &texelSums[4 * x];
                const Sum a = t[3], n = counts[x];
                if (a > 0) {
                    Color32& o = out[at + x];
                    o.r = static_cast<uint8_t>((t[0] + a / 2) / a);
                    o.g = static_cast<uint8_t>((t[1] + a / 2) / a);
                    o.b = static_cast<uint8_t>((t[2] + a / 2) / a);
                    o.a = static_cast<uint8_t>((a + n / 2) / n);
                }
                baseAlpha[at + x] = static_cast<uint8_t>((a + n / 2) / n);
            }
        }
    }
}

}  // namespace

namespace {
// The mask texels [begin, end) of n over `length` picture texels whose spans reach picture
// texels [from, to), with one more on each side where the mask has it: the kept edge then
// blends into see-through texels when drawn, as it does in the whole mask.
void KeptWindow(int n, int length, int from, int to, int& begin, int& end) {
    begin = n;
    end = 0;
    for (int i = 0; i < n; ++i) {
        int b, e;
        MaskSourceSpan(i, n, length, b, e);
        if (e > from && b < to) {
            begin = std::min(begin, i);
            end = i + 1;
        }
    }
    if (begin >= end) begin = 0, end = n;  // cannot happen for content inside the picture
    begin = std::max(0, begin - 1);
    end = std::min(n, end + 1);
}

}  // namespace

std::optional<MaskFilter> MaskFilterFor(const Sprite& sprite, int divisor) {
    const Texture* source = sprite.texture().get();
    const PixelRect region = source ? sprite.rect().Intersect(source->bounds()) : PixelRect{};
    if (region.empty()) return std::nullopt;
    MaskFilter f;
    f.source = source;
    f.region = region;
    // The whole picture, and where the region's texels sit in it.
    f.frame = sprite.placed() ? sprite.frame() : PictureFrame::Whole(region.width, region.height);
    const PixelRect& content = f.frame.content;
    divisor = std::max(divisor, 1);
    f.maskWidth = std::max(1, static_cast<int>(std::lround(f.frame.width / double(divisor))));
    f.maskHeight = std::max(1, static_cast<int>(std::lround(f.frame.height / double(divisor))));
    int x0, x1, y0, y1;
    KeptWindow(f.maskWidth, f.frame.width, content.x, content.x + content.width, x0, x1);
    KeptWindow(f.maskHeight, f.frame.height, content.y, content.y + content.height, y0, y1);
    f.window = {x0, y0, x1 - x0, y1 - y0};
    return f;
}

void MaskSourceSpan(int i, int n, int length, int& begin, int& end) {
    begin = static_cast<int>(static_cast<int64_t>(i) * length / n);
    end = std::max(begin + 1, static_cast<int>(static_cast<int64_t>(i + 1) * length / n));
}

void AddColumnSumsPlain(const Color32* texels, int count, uint32_t* sums) {
    AddSums(texels, count, sums);
}

// Exact, for up to kMostTexelsForFloat texels behind each: a sum is below 2^24, so a float holds
// it, and (sum + count / 2) / count lies within 255.5 of zero, where a float's rounding (at most
// 2^-17) is less than the 1 / count that separates a quotient that is not whole from the next
// whole one. The division rounded down is then the integer one.
void MeanTexelsPlain(const uint32_t* sums, const uint32_t* counts, int n, Color32* out,
                     uint8_t* alpha) {
    const auto mean = [](uint32_t sum, uint32_t count) {
        return static_cast<uint8_t>(static_cast<float>(sum + count / 2) /
                                    static_cast<float>(count));
    };
    for (int i = 0; i < n; ++i) {
        const uint32_t* s = sums + 4 * i;
        alpha[i] = mean(s[3], counts[i]);
        if (s[3] > 0) out[i] = {mean(s[0], s[3]), mean(s[1], s[3]), mean(s[2], s[3]), alpha[i]};
    }
}

#if defined(__SSE2__)

// Four texels at a time: each texel's bytes widened to 16 bits, times its alpha in the colour
// lanes and times 1 in the alpha lane (255 * 255 fits), widened again and added to its sums.
void AddColumnSumsVector(const Color32* texels, int count, uint32_t* sums) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i alphaLanes = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
    const __m128i ones = _mm_set_epi16(1, 0, 0, 0, 1, 0, 0, 0);
    const auto times = [&](__m128i two) {  // two texels, 16 bits a byte
        const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(two, 0xFF), 0xFF);
        return _mm_mullo_epi16(two, _mm_or_si128(_mm_andnot_si128(alphaLanes, alpha), ones));
    };
    const auto add = [](uint32_t* at, __m128i value) {
        auto* p = reinterpret_cast<__m128i*>(at);
        _mm_storeu_si128(p, _mm_add_epi32(_mm_loadu_si128(p), value));
    };
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(texels + i));
        const __m128i low = times(_mm_unpacklo_epi8(four, zero));
        const __m128i high = times(_mm_unpackhi_epi8(four, zero));
        uint32_t* s = sums + 4 * i;
        add(s, _mm_unpacklo_epi16(low, zero));
        add(s + 4, _mm_unpackhi_epi16(low, zero));
        add(s + 8, _mm_unpacklo_epi16(high, zero));
        add(s + 12, _mm_unpackhi_epi16(high, zero));
    }
    AddSums(texels + i, count - i, sums + 4 * i);
}

// A texel's four means in one division: red, green and blue over its alpha, its alpha over its
// count (a count of 0 alpha is made 1, and its colour is not written).
void MeanTexelsVector(const uint32_t* sums, const uint32_t* counts, int n, Color32* out,
                      uint8_t* alpha) {
    const __m128i alphaLane = _mm_set_epi32(-1, 0, 0, 0);
    const __m128i zero = _mm_setzero_si128();
    const __m128i one = _mm_set1_epi32(1);
    for (int i = 0; i < n; ++i) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(sums + 4 * i));
        __m128i by =
            _mm_or_si128(_mm_andnot_si128(alphaLane, _mm_shuffle_epi32(s, 0xFF)),
                         _mm_and_si128(alphaLane, _mm_set1_epi32(static_cast<int>(counts[i]))));
        by = _mm_or_si128(by, _mm_and_si128(_mm_cmpeq_epi32(by, zero), one));
        const __m128i sum = _mm_add_epi32(s, _mm_srli_epi32(by, 1));
        __m128i means = _mm_cvttps_epi32(_mm_div_ps(_mm_cvtepi32_ps(sum), _mm_cvtepi32_ps(by)));
        means = _mm_packs_epi32(means, means);
        means = _mm_packus_epi16(means, means);
        const auto word = static_cast<uint32_t>(_mm_cvtsi128_si32(means));
        alpha[i] = static_cast<uint8_t>(word >> 24);
        if (sums[4 * i + 3] > 0) std::memcpy(static_cast<void*>(&out[i]), &word, sizeof word);
    }
}

#else

void AddColumnSumsVector(const Color32* texels, int count, uint32_t* sums) {
    AddSums(texels, count, sums);
}

void MeanTexelsVector(const uint32_t* sums, const uint32_t* counts, int n, Color32* out,
                      uint8_t* alpha) {
    MeanTexelsPlain(sums, counts, n, out, alpha);
}

#endif

void FilterMaskRows(const MaskFilter& filter, int rowBegin, int rowEnd, std::span<Color32> out,
                    std::span<uint8_t> baseAlpha) {
    if (filter.window.empty() || rowBegin >= rowEnd) return;
    if (WidestSpan(filter.maskWidth, filter.frame.width) *
            WidestSpan(filter.maskHeight, filter.frame.height) <=
        kMostTexelsForFloat)
        FilterRows<uint32_t>(filter, rowBegin, rowEnd, out, baseAlpha);
    else
        FilterRows<uint64_t>(filter, rowBegin, rowEnd, out, baseAlpha);
}

void FilterMask(const MaskFilter& filter, std::span<Color32> out, std::span<uint8_t> baseAlpha) {
    if (filter.window.empty()) return;
    const int rows = filter.window.height;
    // Each part is about as much picture as a quarter of a phone screen: less is not worth
    // handing over to another thread.
    constexpr int64_t kPictureTexelsPerPart = 256 * 1024;
    const int64_t texels = static_cast<int64_t>(filter.region.width) * filter.region.height;
    const int parts =
        static_cast<int>(std::clamp<int64_t>(texels / kPictureTexelsPerPart, 1, rows));
    // A picture that has given its texels back decodes them on the first read: here, not on
    // several workers at once.
    filter.source->pixels();
    BackgroundJobs::Shared().RunParts(parts, [&](int part) {
        FilterMaskRows(filter, rows * part / parts, rows * (part + 1) / parts, out, baseAlpha);
    });
}

}  // namespace engine
