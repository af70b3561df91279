#include "engine/scratch/scratch_mask.h"

#include <algorithm>
#include <cmath>

#include "engine/scratch/scratch_brush.h"

namespace engine {

namespace {

// The span of source texels [begin, end) behind destination texel i of n over `length`.
void SourceSpan(int i, int n, int length, int& begin, int& end) {
    begin = static_cast<int>(static_cast<int64_t>(i) * length / n);
    end = std::max(begin + 1, static_cast<int>(static_cast<int64_t>(i + 1) * length / n));
}

}  // namespace

void ScratchMask::Clear() {
    width_ = height_ = 0;
    mask_.clear();
    baseAlpha_.clear();
    display_.reset();
    counted_ = finished_ = 0;
}

bool ScratchMask::Build(const Sprite& sprite, int divisor, ScratchMode mode,
                        const ScratchMask* carryOver) {
    const Texture* source = sprite.texture().get();
    const PixelRect region = source ? sprite.rect().Intersect(source->bounds()) : PixelRect{};
    if (region.empty()) {
        Clear();
        return false;
    }
    divisor = std::max(divisor, 1);
    const int w = std::max(1, static_cast<int>(std::lround(region.width / double(divisor))));
    const int h = std::max(1, static_cast<int>(std::lround(region.height / double(divisor))));
    const bool keepWork =
        carryOver && carryOver != this && !carryOver->empty() && carryOver->mode_ == mode;

    std::vector<uint8_t> mask(static_cast<size_t>(w) * h);
    if (keepWork) {
        for (int y = 0; y < h; ++y) {
            const int sy = static_cast<int>((y + 0.5) * carryOver->height_ / h);
            for (int x = 0; x < w; ++x) {
                const int sx = static_cast<int>((x + 0.5) * carryOver->width_ / w);
                mask[static_cast<size_t>(y) * w + x] = carryOver->At(sx, sy);
            }
        }
    } else {
        std::fill(mask.begin(), mask.end(), mode == ScratchMode::Erase ? 255 : 0);
    }

    mode_ = mode;
    width_ = w;
    height_ = h;
    mask_ = std::move(mask);
    baseAlpha_.assign(static_cast<size_t>(w) * h, 0);
    display_ = std::make_shared<Texture>(w, h);

    // Box-filter the sprite down, averaging colour weighted by alpha so transparent texels
    // do not darken the edges.
    std::span<Color32> out = display_->MutablePixels();
    const std::span<const Color32> in = source->pixels();
    for (int y = 0; y < h; ++y) {
        int y0, y1;
        SourceSpan(y, h, region.height, y0, y1);
        for (int x = 0; x < w; ++x) {
            int x0, x1;
            SourceSpan(x, w, region.width, x0, x1);
            uint64_t r = 0, g = 0, b = 0, a = 0;
            for (int sy = y0; sy < y1; ++sy) {
                const Color32* row =
                    &in[static_cast<size_t>(region.y + sy) * source->width() + region.x];
                for (int sx = x0; sx < x1; ++sx) {
                    const Color32 c = row[sx];
                    r += uint64_t(c.r) * c.a;
                    g += uint64_t(c.g) * c.a;
                    b += uint64_t(c.b) * c.a;
                    a += c.a;
                }
            }
            const uint64_t n = uint64_t(y1 - y0) * (x1 - x0);
            const size_t i = static_cast<size_t>(y) * w + x;
            Color32& o = out[i];
            if (a > 0) {
                o.r = static_cast<uint8_t>((r + a / 2) / a);
                o.g = static_cast<uint8_t>((g + a / 2) / a);
                o.b = static_cast<uint8_t>((b + a / 2) / a);
            }
            baseAlpha_[i] = static_cast<uint8_t>((a + n / 2) / n);
        }
    }
    ComposeAll();
    counted_ = std::count_if(baseAlpha_.begin(), baseAlpha_.end(),
                             [](uint8_t a) { return a >= kVisibleAlpha; });
    finished_ = CountFinished();
    return true;
}

void ScratchMask::ComposeAll() {
    std::span<Color32> out = display_->MutablePixels();
    for (size_t i = 0; i < mask_.size(); ++i)
        out[i].a = static_cast<uint8_t>((baseAlpha_[i] * mask_[i] + 127) / 255);
    display_->MarkAllChanged();
}

void ScratchMask::Reset() {
    if (empty()) return;
    std::fill(mask_.begin(), mask_.end(), StartValue());
    ComposeAll();
    finished_ = CountFinished();
}

PixelRect ScratchMask::Stamp(Vec2 center, Vec2 radius) {
    if (empty()) return {};
    // Wide enough that the core always covers the texel the stamp is on.
    const float rx = std::max(radius.x, kMinRadius), ry = std::max(radius.y, kMinRadius);
    // Texels whose centres lie inside the brush's bounding box.
    const int x0 = std::max(0, static_cast<int>(std::ceil(center.x - rx - 0.5f)));
    const int x1 = std::min(width_ - 1, static_cast<int>(std::floor(center.x + rx - 0.5f)));
    const int y0 = std::max(0, static_cast<int>(std::ceil(center.y - ry - 0.5f)));
    const int y1 = std::min(height_ - 1, static_cast<int>(std::floor(center.y + ry - 0.5f)));
    if (x1 < x0 || y1 < y0) return {};

    const ScratchBrush& brush = ScratchBrush::Soft();
    const bool erase = mode_ == ScratchMode::Erase;
    const float invRx2 = 1 / (rx * rx), invRy2 = 1 / (ry * ry);
    Color32* pixels = display_->MutablePixels().data();
    int64_t finished = finished_;
    for (int y = y0; y <= y1; ++y) {
        const float dy = y + 0.5f - center.y;
        const float qy = dy * dy * invRy2;
        const size_t row = static_cast<size_t>(y) * width_;
        for (int x = x0; x <= x1; ++x) {
            const float dx = x + 0.5f - center.x;
            const float q = dx * dx * invRx2 + qy;
            if (q >= 1) continue;
            const int keep = brush.Keep(q);
            const size_t i = row + x;
            const int m = mask_[i];
            // Erase scales the dirt left down; Restore scales what is missing down.
            const int next = erase ? (m * keep + 128) >> 8 : 255 - (((255 - m) * keep + 128) >> 8);
            if (next == m) continue;
            if (baseAlpha_[i] >= kVisibleAlpha)
                finished += int(Finished(static_cast<uint8_t>(next))) - int(Finished(m));
            mask_[i] = static_cast<uint8_t>(next);
            pixels[i].a = static_cast<uint8_t>((baseAlpha_[i] * next + 127) / 255);
        }
    }
    finished_ = finished;
    const PixelRect rect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
    display_->MarkChanged(rect);
    return rect;
}

float ScratchMask::FinishedFraction() const {
    if (counted_ <= 0) return 1;
    return static_cast<float>(static_cast<double>(finished_) / static_cast<double>(counted_));
}

float ScratchMask::ErasedFraction() const {
    if (mode_ == ScratchMode::Erase) return FinishedFraction();
    // From the counts, so a fully painted surface reports exactly 0.
    if (counted_ <= 0) return 0;
    return static_cast<float>(static_cast<double>(counted_ - finished_) /
                              static_cast<double>(counted_));
}

int64_t ScratchMask::CountFinished() const {
    int64_t finished = 0;
    for (size_t i = 0; i < mask_.size(); ++i)
        finished += baseAlpha_[i] >= kVisibleAlpha && Finished(mask_[i]);
    return finished;
}

bool ScratchMask::FindUnfinished(size_t& cursor, int& x, int& y) const {
    for (; cursor < mask_.size(); ++cursor) {
        if (baseAlpha_[cursor] >= kVisibleAlpha && !Finished(mask_[cursor])) {
            x = static_cast<int>(cursor % width_);
            y = static_cast<int>(cursor / width_);
            return true;
        }
    }
    return false;
}

}  // namespace engine
