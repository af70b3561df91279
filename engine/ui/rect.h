/*
 * Does the rectangle arithmetic for UI layout, storing a corner and a size and working out the far
 * edges on demand. Code that has two opposite corners instead goes through MinMax, which does not
 * reorder them, so the lower one must come first.
 */
#pragma once

#include <algorithm>

#include "engine/math/mat4.h"
#include "engine/math/vec.h"

namespace engine {

// An axis-aligned rectangle: its bottom-left corner and its size, y up.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
    static constexpr Rect MinMax(Vec2 min, Vec2 max) {
        return {min.x, min.y, max.x - min.x, max.y - min.y};
    }

    constexpr Vec2 min() const { return {x, y}; }
    constexpr Vec2 max() const { return {x + width, y + height}; }
    constexpr Vec2 size() const { return {width, height}; }
    constexpr Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    constexpr float xMax() const { return x + width; }
    constexpr float yMax() const { return y + height; }
    constexpr bool empty() const { return width <= 0 || height <= 0; }
    // All four edges count as inside, so a point on the border shared by two neighbours is in
    // both.
    constexpr bool Contains(Vec2 p) const {
        return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
    }
    Rect Intersect(const Rect& o) const {
        const Vec2 lo{std::max(x, o.x), std::max(y, o.y)};
        const Vec2 hi{std::min(xMax(), o.xMax()), std::min(yMax(), o.yMax())};
        // Raising hi to at least lo keeps the size from going negative: spans 0 to 10 and 20 to 30
        // give lo 20 and hi 10, which becomes an empty span at 20.
        return MinMax(lo, {std::max(lo.x, hi.x), std::max(lo.y, hi.y)});
    }
    constexpr bool operator==(const Rect&) const = default;
};

// The smallest axis-aligned rectangle around `r` carried through `m` (turned, scaled).
inline Rect TransformedBounds(const Mat4& m, const Rect& r) {
    // All four corners are carried over, since a turn can make any of them the outermost.
    const Vec2 corners[4] = {
        m.MultiplyPoint({r.x, r.y, 0}).xy(), m.MultiplyPoint({r.xMax(), r.y, 0}).xy(),
        m.MultiplyPoint({r.xMax(), r.yMax(), 0}).xy(), m.MultiplyPoint({r.x, r.yMax(), 0}).xy()};
    Vec2 lo = corners[0], hi = corners[0];
    for (Vec2 c : corners) {
        lo = {std::min(lo.x, c.x), std::min(lo.y, c.y)};
        hi = {std::max(hi.x, c.x), std::max(hi.y, c.y)};
    }
    return Rect::MinMax(lo, hi);
}

}  // namespace engine
