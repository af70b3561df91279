/*
 * Finds the part of a picture worth keeping, cuts it out and scales it down by whole blocks. The
 * box is aligned to the same step that Shrink later uses, so a cropped picture still divides into
 * whole blocks when the full one did.
 */
#include "shrink.h"

#include <algorithm>
#include <cstring>

namespace artbake {

// The bounds start inside out, so x1 stays -1 when no texel shows.
Box ContentBox(const Picture& p, int align) {
    int x0 = p.width, y0 = p.height, x1 = -1, y1 = -1;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            if (p.Alpha(x, y) != 0) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    if (x1 < 0) return {0, 0, p.width, p.height};
    // One see-through texel round it, then whole steps, never past the picture's edges.
    x0 = std::max(0, x0 - 1) / align * align;
    y0 = std::max(0, y0 - 1) / align * align;
    // x1 goes from last texel to exclusive end, hence +2 with the margin. With width 12, align 4
    // and only column 6 showing, x0 becomes 5 / 4 * 4 = 4 and x1 (8 + 3) / 4 * 4 = 8.
    x1 = std::min(p.width, (std::min(p.width, x1 + 2) + align - 1) / align * align);
    y1 = std::min(p.height, (std::min(p.height, y1 + 2) + align - 1) / align * align);
    return {x0, y0, x1 - x0, y1 - y0};
}

// The box must lie inside the picture; rows are copied without a bounds check.
Picture Crop(const Picture& p, const Box& box) {
    Picture out{box.width, box.height, {}};
    out.rgba.resize(static_cast<size_t>(box.width) * box.height * 4);
    for (int y = 0; y < box.height; ++y)
        std::memcpy(&out.rgba[static_cast<size_t>(y) * box.width * 4],
                    &p.rgba[(static_cast<size_t>(box.y + y) * p.width + box.x) * 4],
                    static_cast<size_t>(box.width) * 4);
    return out;
}

Picture Shrink(const Picture& p, int factor) {
    Picture out{p.width / factor, p.height / factor, {}};
    out.rgba.resize(static_cast<size_t>(out.width) * out.height * 4);
    const int n = factor * factor;
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            uint64_t r = 0, g = 0, b = 0, a = 0;
            for (int sy = y * factor; sy < (y + 1) * factor; ++sy)
                for (int sx = x * factor; sx < (x + 1) * factor; ++sx) {
                    const uint8_t* c = &p.rgba[(static_cast<size_t>(sy) * p.width + sx) * 4];
                    // Weighting by alpha keeps hidden colours from tinting edges. One opaque texel
                    // of red 200 among three clear ones gives red 200 and alpha (255 + 2) / 4 =
                    // 64.
                    r += uint64_t{c[0]} * c[3];
                    g += uint64_t{c[1]} * c[3];
                    b += uint64_t{c[2]} * c[3];
                    a += c[3];
                }
            uint8_t* o = &out.rgba[(static_cast<size_t>(y) * out.width + x) * 4];
            // A wholly clear block skips the division by zero and keeps the zeros from resize.
            if (a > 0) {
                o[0] = static_cast<uint8_t>((r + a / 2) / a);
                o[1] = static_cast<uint8_t>((g + a / 2) / a);
                o[2] = static_cast<uint8_t>((b + a / 2) / a);
            }
            // Adding half the divisor rounds to the nearest value.
            o[3] = static_cast<uint8_t>((a + n / 2) / n);
        }
    return out;
}

}  // namespace artbake
