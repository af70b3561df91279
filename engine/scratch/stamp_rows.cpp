#include "engine/scratch/stamp_rows.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {

namespace {

template <bool kErase>
int64_t PlainRows(const StampRows& rows, const StampRule& rule, bool count) {
    constexpr int kTexels = BrushFootprints::kVectorTexels;
    int64_t finished = 0;
    for (int r = 0; r < rows.rows; ++r) {
        const BrushFootprints::VectorSpan span = rows.spans[r];
        if (span.vectors <= 0) continue;
        const ptrdiff_t at = rows.first + r * rows.stride + span.begin;
        const uint16_t* keep = rows.keep + r * rows.keepStride + span.begin;
        const int n = span.vectors * kTexels;
        if (count)
            finished += StampTexels<kErase, true>(rows.mask + at, rows.base + at, keep, n,
                                                  rule.clean, rule.visible);
        else
            StampTexels<kErase, false>(rows.mask + at, rows.base + at, keep, n, rule.clean,
                                       rule.visible);
    }
    return finished;
}

#if defined(__SSE2__)

// Sixteen texels at a time. Restore works on what is still missing (the bytes inverted), so
// both modes are the same scaling towards 0. A vector with nothing left to take is skipped:
// once a stroke has cleared a patch, the stamps that follow pass over it for nothing.
template <bool kErase, bool kCount>
int64_t VectorRows(const StampRows& rows, const StampRule& rule) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i flip = _mm_set1_epi8(static_cast<char>(kErase ? 0 : 0xFF));
    const __m128i half = _mm_set1_epi16(128);
    const __m128i one = _mm_set1_epi8(1);
    const __m128i clean = _mm_set1_epi8(static_cast<char>(rule.clean));
    const __m128i hidden = _mm_set1_epi8(static_cast<char>(rule.visible - 1));
    // Per byte, how many of its texels were finished since the last flush: at most one a
    // vector, so flushed every 255 vectors.
    __m128i counts = zero;
    int pending = 0;
    int64_t finished = 0;
    auto flush = [&] {
        const __m128i sums = _mm_sad_epu8(counts, zero);
        finished += _mm_cvtsi128_si32(sums) + _mm_extract_epi16(sums, 4);
        counts = zero;
        pending = 0;
    };
    // Rows are a mask's width apart, further than the hardware looks ahead: each row's bytes
    // are asked for a few rows before they are needed.
    constexpr int kAhead = 4;
    int finishingKeep = 0;
    while (finishingKeep < ScratchBrush::kKeepOne &&
           (255 * (finishingKeep + 1) + 128) >> 8 <= rule.clean)
        ++finishingKeep;
    auto prefetch = [&](int r) {
        const BrushFootprints::VectorSpan span = rows.spans[r];
        if (span.vectors <= 0) return;
        const ptrdiff_t at = rows.first + r * rows.stride + span.begin;
        const ptrdiff_t last = at + span.vectors * 16 - 1;
        __builtin_prefetch(rows.mask + at, 1);
        __builtin_prefetch(rows.mask + last, 1);
        // The sprite's alpha is read only where texels finish: likely where the brush is
        // strong enough to finish untouched dirt in one stamp.
        if (kCount && span.leastKeep <= finishingKeep) {
            __builtin_prefetch(rows.base + at);
            __builtin_prefetch(rows.base + last);
        }
    };
    for (int r = 0; r < std::min(kAhead, rows.rows); ++r) prefetch(r);
    for (int r = 0; r < rows.rows; ++r) {
        if (r + kAhead < rows.rows) prefetch(r + kAhead);
        const BrushFootprints::VectorSpan span = rows.spans[r];
        if (span.vectors <= 0) continue;
        const ptrdiff_t at = rows.first + r * rows.stride + span.begin;
        uint8_t* mask = rows.mask + at;
        const uint8_t* base = rows.base + at;
        const uint16_t* keep = rows.keep + r * rows.keepStride + span.begin;
        int left = span.vectors;
        while (left > 0) {
            if (kCount && pending == 255) flush();
            const int n = kCount ? std::min(left, 255 - pending) : left;
            for (int v = 0; v < n; ++v, mask += 16, base += 16, keep += 16) {
                auto* at16 = reinterpret_cast<__m128i*>(mask);
                const __m128i was = _mm_xor_si128(_mm_loadu_si128(at16), flip);
                if (_mm_movemask_epi8(_mm_cmpeq_epi8(was, zero)) == 0xFFFF) continue;
                const __m128i lo = _mm_unpacklo_epi8(was, zero), hi = _mm_unpackhi_epi8(was, zero);
                const __m128i keepLo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(keep));
                const __m128i keepHi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(keep + 8));
                const __m128i scaledLo =
                    _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(lo, keepLo), half), 8);
                const __m128i scaledHi =
                    _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(hi, keepHi), half), 8);
                const __m128i now = _mm_packus_epi16(scaledLo, scaledHi);
                _mm_storeu_si128(at16, _mm_xor_si128(now, flip));
                if constexpr (kCount) {
                    // One where the texel was not done (more than `clean` left) and is now:
                    // only there is the sprite's alpha looked at.
                    const __m128i open = _mm_min_epu8(_mm_subs_epu8(was, clean), one);
                    const __m128i finishing = _mm_subs_epu8(open, _mm_subs_epu8(now, clean));
                    if (_mm_movemask_epi8(_mm_cmpeq_epi8(finishing, zero)) == 0xFFFF) continue;
                    const __m128i alpha = _mm_loadu_si128(reinterpret_cast<const __m128i*>(base));
                    counts =
                        _mm_add_epi8(counts, _mm_min_epu8(finishing, _mm_subs_epu8(alpha, hidden)));
                }
            }
            if constexpr (kCount) pending += n;
            left -= n;
        }
    }
    if constexpr (kCount) flush();
    return finished;
}

#endif

}  // namespace

int64_t StampRowsPlain(const StampRows& rows, const StampRule& rule, bool count) {
    return rule.mode == ScratchMode::Erase ? PlainRows<true>(rows, rule, count)
                                           : PlainRows<false>(rows, rule, count);
}

int64_t StampRowsVector(const StampRows& rows, const StampRule& rule, bool count) {
#if defined(__SSE2__)
    if (rule.visible > 0) {
        if (rule.mode == ScratchMode::Erase)
            return count ? VectorRows<true, true>(rows, rule) : VectorRows<true, false>(rows, rule);
        return count ? VectorRows<false, true>(rows, rule) : VectorRows<false, false>(rows, rule);
    }
#endif
    return StampRowsPlain(rows, rule, count);
}

}  // namespace engine
