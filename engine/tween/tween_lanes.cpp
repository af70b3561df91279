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

namespace engine::tween_detail {

void TweenLanes::Append() {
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
// doubles, the progress and the blend in floats, the direction without a branch. With the ease
// fixed the loop has no branch at all, and the compiler runs it several lanes at a time.
template <Ease E>
void ComputeLanes(const TweenLanes& lanes, size_t count, double delta, LaneRun& run) {
    const size_t b = run.begin;
    const double* local = lanes.local.data() + b;
    const float* duration = lanes.duration.data() + b;
    const float* from = lanes.from.data() + b;
    const float* to = lanes.to.data() + b;
    const uint32_t* loop = lanes.loop.data() + b;
    for (size_t i = 0; i < count; ++i) {
        const double t = local[i] + delta;
        const float d = duration[i];
        run.local[i] = t;
        run.slack[i] = t - (static_cast<double>(d) - kTimeEpsilon);
        const float p = static_cast<float>(t) / d;
        const float back = static_cast<float>(static_cast<int32_t>(loop[i] & kLaneBack));
        const float q = p + back * (1.0f - 2.0f * p);
        const float e = ease_detail::WithEnds(q, ease_detail::EaseInside(E, q));
        run.value[i] = from[i] + (to[i] - from[i]) * e;
    }
}

constexpr size_t kEaseCount = static_cast<size_t>(Ease::InOutBounce) + 1;

template <size_t... I>
constexpr std::array<LaneCompute, kEaseCount> ComputeTable(std::index_sequence<I...>) {
    return {&ComputeLanes<static_cast<Ease>(I)>...};
}

constexpr std::array<LaneCompute, kEaseCount> kCompute =
    ComputeTable(std::make_index_sequence<kEaseCount>{});

}  // namespace

LaneCompute LaneComputeFor(Ease ease) {
    const auto e = static_cast<size_t>(ease);
    return e < kEaseCount ? kCompute[e] : kCompute[static_cast<size_t>(Ease::Linear)];
}

float LaneValue(const TweenLanes& lanes, size_t lane, Ease ease, double local) {
    const float p = static_cast<float>(local) / lanes.duration[lane];
    const float back = static_cast<float>(lanes.loop[lane] & kLaneBack);
    const float e = ease_detail::EaseCurve(ease, p + back * (1.0f - 2.0f * p));
    return lanes.from[lane] + (lanes.to[lane] - lanes.from[lane]) * e;
}

}  // namespace engine::tween_detail
