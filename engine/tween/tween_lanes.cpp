#include "engine/tween/tween_lanes.h"

#include <array>
#include <utility>

#include "engine/tween/ease_curves.h"

// The curves' ends are picked with selects once the curve is worked out for every lane; GCC
// keeps such a loop branchy (and scalar) unless told floating-point traps do not matter, which
// they do not here: no code of the game turns them on.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC optimize("no-trapping-math")
#endif

// A multiply and an add are never fused into one rounding, here as on the record's path
// (tween_manager.cpp), whatever the instruction set has.
#if defined(__clang__)
#pragma STDC FP_CONTRACT OFF
#elif defined(__GNUC__)
#pragma GCC optimize("fp-contract=off")
#endif

#if defined(__x86_64__) && defined(__GNUC__)
#define TIDYVALE_LANES_X86 1
#else
#define TIDYVALE_LANES_X86 0
#endif

namespace engine::tween_detail {

void TweenLanes::Append() {
    ++revision;
    kind.push_back(0);
    local.push_back(0);
    duration.push_back(0);
    from.push_back(0);
    to.push_back(0);
    loop.push_back(0);
    handBack.push_back(0);
    setterLow.push_back(0);
    setterHigh.push_back(0);
}

void TweenLanes::Move(size_t src, size_t dst) {
    ++revision;
    kind[dst] = kind[src];
    local[dst] = local[src];
    duration[dst] = duration[src];
    from[dst] = from[src];
    to[dst] = to[src];
    loop[dst] = loop[src];
    handBack[dst] = handBack[src];
    setterLow[dst] = setterLow[src];
    setterHigh[dst] = setterHigh[src];
}

void TweenLanes::Shrink(size_t size) {
    ++revision;
    kind.resize(size);
    local.resize(size);
    duration.resize(size);
    from.resize(size);
    to.resize(size);
    loop.resize(size);
    handBack.resize(size);
    setterLow.resize(size);
    setterHigh.resize(size);
}

namespace {

// The same arithmetic as a tween played through its record, value for value: the time in
// doubles, the progress and the blend in floats, the direction without a branch. A loop end
// passed this frame is gone round here too, as the record would (the next loop's time and
// direction), with selects: with the ease fixed the loop has no branch at all, and the compiler
// runs it several lanes at a time. Whether the lane may go round is left to the writer, which
// looks only at the few lanes at a loop end.
template <Ease E>
[[gnu::always_inline]] inline void ComputeLanesIn(TweenLanes& lanes, size_t count, double delta,
                                                  LaneRun& run) {
    const size_t b = run.begin;
    double* local = lanes.local.data() + b;
    const float* duration = lanes.duration.data() + b;
    const float* from = lanes.from.data() + b;
    const float* to = lanes.to.data() + b;
    const uint32_t* loop = lanes.loop.data() + b;
    for (size_t i = 0; i < count; ++i) {
        const double was = local[i];
        const double t = was + delta;
        const float d = duration[i];
        const bool wraps = t >= static_cast<double>(d) - kTimeEpsilon;
        const double next = t - static_cast<double>(d);
        const double now = wraps ? (0.0 < next ? next : 0.0) : t;
        const uint32_t word = loop[i];
        const uint32_t index = (word >> kLaneIndexShift) + 1;
        // Going round, a Yoyo loop turns on every odd loop; the others keep their direction.
        const uint32_t turned = (word >> 1) & index & kLaneBack;
        const uint32_t round =
            (index << kLaneIndexShift) | (word & (kLaneYoyo | kLaneCounted)) | turned;
        const uint32_t after = wraps ? round : word;
        run.before[i] = was;
        local[i] = now;
        run.loop[i] = after;
        // Written so for the compiler: a flag straight from the comparison keeps it scalar.
        run.wrapped[i] = after ^ word;
        const float p = static_cast<float>(now) / d;
        const float back = static_cast<float>(static_cast<int32_t>(after & kLaneBack));
        const float q = p + back * (1.0f - 2.0f * p);
        const float e = ease_detail::WithEnds(q, ease_detail::EaseInside(E, q));
        run.value[i] = from[i] + (to[i] - from[i]) * e;
    }
}

// The same code built for each instruction set: the compiler runs the loop 4, 8 or 16 lanes at
// a time. Multiplies and adds stay separate roundings (no FMA), so every set gives the values
// bit for bit, the record's included.
struct PlainCode {
    template <Ease E>
    static void Compute(TweenLanes& lanes, size_t count, double delta, LaneRun& run) {
        ComputeLanesIn<E>(lanes, count, delta, run);
    }
};

#if TIDYVALE_LANES_X86
struct Avx2Code {
    template <Ease E>
    [[gnu::target("avx2")]] static void Compute(TweenLanes& lanes, size_t count, double delta,
                                                LaneRun& run) {
        ComputeLanesIn<E>(lanes, count, delta, run);
    }
};

// The x86-64-v4 set, with whole 512-bit vectors and mask registers for the selects.
#if defined(__clang__)
#define TIDYVALE_AVX512 "avx512f,avx512vl,avx512bw,avx512dq,avx512cd"
#else
#define TIDYVALE_AVX512 "avx512f,avx512vl,avx512bw,avx512dq,avx512cd,prefer-vector-width=512"
#endif
struct Avx512Code {
    template <Ease E>
    [[gnu::target(TIDYVALE_AVX512)]] static void Compute(TweenLanes& lanes, size_t count,
                                                         double delta, LaneRun& run) {
        ComputeLanesIn<E>(lanes, count, delta, run);
    }
};
#else
using Avx2Code = PlainCode;
using Avx512Code = PlainCode;
#endif

constexpr size_t kEaseCount = static_cast<size_t>(Ease::InOutBounce) + 1;
using ComputeTable = std::array<LaneCompute, kEaseCount>;

template <typename Code, size_t... I>
constexpr ComputeTable TableOf(std::index_sequence<I...>) {
    return {&Code::template Compute<static_cast<Ease>(I)>...};
}

constexpr ComputeTable kPlain = TableOf<PlainCode>(std::make_index_sequence<kEaseCount>{});
constexpr ComputeTable kAvx2 = TableOf<Avx2Code>(std::make_index_sequence<kEaseCount>{});
constexpr ComputeTable kAvx512 = TableOf<Avx512Code>(std::make_index_sequence<kEaseCount>{});

}  // namespace

bool LaneCodeRuns(LaneCode code) {
#if TIDYVALE_LANES_X86
    switch (code) {
        case LaneCode::Plain:
            return true;
        case LaneCode::Avx2:
            return __builtin_cpu_supports("avx2");
        case LaneCode::Avx512:
            return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") &&
                   __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512dq") &&
                   __builtin_cpu_supports("avx512cd");
    }
    return false;
#else
    return code == LaneCode::Plain;
#endif
}

LaneCode BestLaneCode() {
    static const LaneCode best = LaneCodeRuns(LaneCode::Avx512) ? LaneCode::Avx512
                                 : LaneCodeRuns(LaneCode::Avx2) ? LaneCode::Avx2
                                                                : LaneCode::Plain;
    return best;
}

LaneCompute LaneComputeFor(Ease ease, LaneCode code) {
    const ComputeTable& table = code == LaneCode::Avx512 ? kAvx512
                                : code == LaneCode::Avx2 ? kAvx2
                                                         : kPlain;
    const auto e = static_cast<size_t>(ease);
    return e < kEaseCount ? table[e] : table[static_cast<size_t>(Ease::Linear)];
}

LaneCompute LaneComputeFor(Ease ease) {
    return LaneComputeFor(ease, BestLaneCode());
}

}  // namespace engine::tween_detail
