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
// both modes are the same scaling towards 0. No texel is tested on its own: a branch on what
// is left under the brush guesses wrong too often to pay for what it would skip.
template <bool kErase, bool kCount>
int64_t VectorRows(const StampRows& rows, const StampRule& rule) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i flip = _mm_set1_epi8(static_cast<char>(kErase ? 0 : 0xFF));
    const __m128i half = _mm_set1_epi16(128);
    const __m128i clean = _mm_set1_epi8(static_cast<char>(rule.clean));
    const __m128i cleanPlusOne = _mm_set1_epi8(static_cast<char>(rule.clean + 1));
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
    for (int r = 0; r < rows.rows; ++r) {
        // Written out here rather than in a helper: the compiler takes a helper that only
        // prefetches for one without effect and drops its calls.
        for (int p = r == 0 ? 0 : r + kAhead; p <= r + kAhead && p < rows.rows; ++p) {
            const BrushFootprints::VectorSpan ahead = rows.spans[p];
            if (ahead.vectors <= 0) continue;
            const ptrdiff_t from = rows.first + p * rows.stride + ahead.begin;
            const ptrdiff_t last = from + ahead.vectors * 16 - 1;
            _mm_prefetch(reinterpret_cast<const char*>(rows.mask + from), _MM_HINT_T0);
            _mm_prefetch(reinterpret_cast<const char*>(rows.mask + last), _MM_HINT_T0);
            if constexpr (kCount) {
                _mm_prefetch(reinterpret_cast<const char*>(rows.base + from), _MM_HINT_T0);
                _mm_prefetch(reinterpret_cast<const char*>(rows.base + last), _MM_HINT_T0);
            }
        }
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
                    // min(was, clean + 1) - max(now, clean), which is 0 otherwise.
                    const __m128i finishing =
                        _mm_subs_epu8(_mm_min_epu8(was, cleanPlusOne), _mm_max_epu8(now, clean));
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
    if (rule.visible > 0 && rule.clean < 255) {
        if (rule.mode == ScratchMode::Erase)
            return count ? VectorRows<true, true>(rows, rule) : VectorRows<true, false>(rows, rule);
        return count ? VectorRows<false, true>(rows, rule) : VectorRows<false, false>(rows, rule);
    }
#endif
    return StampRowsPlain(rows, rule, count);
}

}  // namespace engine
