#include "engine/scratch/scratch_mask.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <optional>
#include <utility>

#include "engine/scratch/mask_filter.h"
#include "engine/scratch/prepared_masks.h"
#include "engine/scratch/scratch_brush.h"
#include "engine/scratch/stamp_rows.h"

namespace engine {

namespace {

uint8_t StartValueOf(ScratchMode mode) {
    return mode == ScratchMode::Erase ? 255 : 0;
}

// round(v / 255) for v in 0..65535, without a division.
inline int DivideBy255(int v) {
    return (v + 128 + ((v + 128) >> 8)) >> 8;
}

// Where a texel's alpha sits in its four bytes read as one 32-bit word.
constexpr int kAlphaShift = std::endian::native == std::endian::little ? 24 : 0;
constexpr uint32_t kColourBits = ~(uint32_t{0xFF} << kAlphaShift);

// The shown alpha of a row: the sprite's alpha times what the mask leaves. Each texel is
// written as one word, so the compiler does many at once.
void ComposeRow(const uint8_t* __restrict mask, const uint8_t* __restrict base,
                Color32* __restrict texels, int count) {
    auto* pixels = reinterpret_cast<unsigned char*>(texels);
    for (int x = 0; x < count; ++x) {
        const auto alpha = static_cast<uint32_t>(DivideBy255(base[x] * mask[x]));
        uint32_t word;
        std::memcpy(&word, pixels + 4 * x, sizeof word);
        word = (word & kColourBits) | (alpha << kAlphaShift);
        std::memcpy(pixels + 4 * x, &word, sizeof word);
    }
}

}  // namespace

ScratchMask::~ScratchMask() {
    DetachDisplay();
}

ScratchMask::ScratchMask(ScratchMask&& other) noexcept {
    TakeFrom(other);
}

ScratchMask& ScratchMask::operator=(ScratchMask&& other) noexcept {
    if (this != &other) {
        DetachDisplay();
        TakeFrom(other);
    }
    return *this;
}

void ScratchMask::TakeFrom(ScratchMask& other) {
    other.DetachDisplay();
    mode_ = other.mode_;
    width_ = std::exchange(other.width_, 0);
    height_ = std::exchange(other.height_, 0);
    frameWidth_ = std::exchange(other.frameWidth_, 0);
    frameHeight_ = std::exchange(other.frameHeight_, 0);
    windowX_ = std::exchange(other.windowX_, 0);
    windowY_ = std::exchange(other.windowY_, 0);
    mask_ = std::move(other.mask_);
    baseAlpha_ = std::move(other.baseAlpha_);
    display_ = std::move(other.display_);
    region_ = std::exchange(other.region_, {});
    requested_ = std::exchange(other.requested_, {});
    counted_ = std::exchange(other.counted_, 0);
    finished_ = std::exchange(other.finished_, 0);
    shownSum_ = std::exchange(other.shownSum_, 0);
    shownStale_ = std::exchange(other.shownStale_, true);
    footprints_ = std::move(other.footprints_);
    pending_ = {};
    other.mask_.clear();
    other.baseAlpha_.clear();
    AttachDisplay();
}

void ScratchMask::AttachDisplay() {
    if (display_) display_->SetWriteBack(&ScratchMask::ComposePendingOf, this);
}

void ScratchMask::DetachDisplay() {
    if (!display_ || display_->writeBackWriter() != this) return;
    ComposePending();
    display_->SetWriteBack(nullptr, nullptr);
}

void ScratchMask::ComposePending() {
    if (pending_.empty()) return;
    const PixelRect rect = pending_;
    pending_ = {};
    Color32* pixels = display_->MutablePixels().data();
    for (int y = rect.y; y < rect.y + rect.height; ++y) {
        const size_t row = static_cast<size_t>(y) * width_ + rect.x;
        ComposeRow(mask_.data() + row, baseAlpha_.data() + row, pixels + row, rect.width);
    }
}

void ScratchMask::Clear() {
    DetachDisplay();
    width_ = height_ = frameWidth_ = frameHeight_ = windowX_ = windowY_ = 0;
    mask_.clear();
    baseAlpha_.clear();
    display_.reset();
    pending_ = {};
    region_ = requested_ = {};
    counted_ = finished_ = 0;
}

bool ScratchMask::Build(const Sprite& sprite, int divisor, ScratchMode mode,
                        const ScratchMask* carryOver) {
    const std::optional<MaskFilter> filter = MaskFilterFor(sprite, divisor);
    if (!filter) {
        Clear();
        return false;
    }
    const int fw = filter->maskWidth, fh = filter->maskHeight;
    const int wx0 = filter->window.x, wy0 = filter->window.y;
    const int w = filter->window.width, h = filter->window.height;
    const bool keepWork =
        carryOver && carryOver != this && !carryOver->empty() && carryOver->mode_ == mode;

    std::vector<uint8_t> mask(static_cast<size_t>(w) * h, StartValueOf(mode));
    if (keepWork) {
        // Through the whole picture: the old mask may have kept another window.
        const ScratchMask& old = *carryOver;
        for (int y = 0; y < h; ++y) {
            const int sy = static_cast<int>((wy0 + y + 0.5) * old.frameHeight_ / fh) - old.windowY_;
            if (sy < 0 || sy >= old.height_) continue;
            for (int x = 0; x < w; ++x) {
                const int sx =
                    static_cast<int>((wx0 + x + 0.5) * old.frameWidth_ / fw) - old.windowX_;
                if (sx >= 0 && sx < old.width_)
                    mask[static_cast<size_t>(y) * w + x] = old.At(sx, sy);
            }
        }
    }

    DetachDisplay();
    mode_ = mode;
    width_ = w;
    height_ = h;
    frameWidth_ = fw;
    frameHeight_ = fh;
    windowX_ = wx0;
    windowY_ = wy0;
    mask_ = std::move(mask);
    // The picture box-filtered down, worked out ahead while the stage loaded where it could be.
    if (std::optional<FilteredMask> ready = PreparedMasks::Take(*filter)) {
        display_ = Texture::FromTexels(w, h, std::move(ready->texels));
        baseAlpha_ = std::move(ready->baseAlpha);
    } else {
        baseAlpha_.assign(static_cast<size_t>(w) * h, 0);
        display_ = std::make_shared<Texture>(w, h);
        FilterMask(*filter, display_->MutablePixels(), baseAlpha_);
    }
    // The mask is often coarser than the screen: its rubbed edges blend, not step.
    display_->SetSmoothScaling(true);
    ComposeAll();
    AttachDisplay();
    region_ = requested_ = {0, 0, w, h};
    Recount();
    return true;
}

void ScratchMask::SetCountedRegion(PixelRect region) {
    if (empty()) return;
    const PixelRect whole{0, 0, width_, height_};
    region = region.empty() ? whole : region.Intersect(whole);
    if (region.empty()) region = whole;
    // The same request again costs nothing, even when it fell back to the whole mask.
    if (region == requested_) return;
    requested_ = region;
    region_ = region;
    Recount();
    // A region with no dirt in it would count as clean at once: count the whole mask.
    if (counted_ == 0 && !(region_ == whole)) {
        region_ = whole;
        Recount();
    }
}

void ScratchMask::Recount() {
    counted_ = 0;
    for (int y = region_.y; y < region_.y + region_.height; ++y) {
        const uint8_t* base = &baseAlpha_[static_cast<size_t>(y) * width_ + region_.x];
        counted_ +=
            std::count_if(base, base + region_.width, [](uint8_t a) { return a >= kVisibleAlpha; });
    }
    finished_ = CountFinished();
}

void ScratchMask::ComposeAll() {
    pending_ = {};
    ComposeRow(mask_.data(), baseAlpha_.data(), display_->MutablePixels().data(),
               static_cast<int>(mask_.size()));
    display_->MarkAllChanged();
    shownStale_ = true;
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
    radius = {std::max(radius.x, kMinRadius), std::max(radius.y, kMinRadius)};
    const BrushFootprints::View brush = footprints_.For(center, radius);
    const int boxX = brush.originX - brush.halfX, boxY = brush.originY - brush.halfY;
    const int boxWidth = 2 * brush.halfX + 1;
    const int x0 = std::max(0, boxX), x1 = std::min(width_ - 1, brush.originX + brush.halfX);
    const int y0 = std::max(0, boxY), y1 = std::min(height_ - 1, brush.originY + brush.halfY);
    if (x1 < x0 || y1 < y0) return {};

    const StampRule rule{mode_, kCleanAlpha, kVisibleAlpha};
    // The box's rows on the mask, and those of them that count.
    const int rowFrom = y0 - boxY, rowTo = y1 - boxY + 1;
    const int countedFrom = std::clamp(region_.y - boxY, rowFrom, rowTo);
    const int countedTo = std::clamp(region_.y + region_.height - boxY, countedFrom, rowTo);
    const BrushFootprints::VectorSpan* spans = brush.vectorSpans;
    // Most stamps lie wholly inside the mask and the counted region, and every row is the
    // brush's own. Near an edge, each row is clipped to the mask and made whole vectors
    // again; the few that straddle the counted region's side or are narrower than a vector
    // are done texel by texel here.
    if (boxX + brush.vectorBegin < 0 || boxX + brush.vectorEnd > width_ ||
        (countedTo > countedFrom &&
         (boxX < region_.x || boxX + boxWidth > region_.x + region_.width))) {
        rowSpans_.resize(static_cast<size_t>(rowTo));
        const int countFrom = std::clamp(region_.x, x0, x1 + 1);
        const int countTo = std::clamp(region_.x + region_.width, countFrom, x1 + 1);
        for (int r = rowFrom; r < rowTo; ++r) {
            BrushFootprints::VectorSpan& out = rowSpans_[static_cast<size_t>(r)];
            out = {};
            const BrushFootprints::Span span = brush.spans[r];
            const int from = std::max(x0, boxX + span.begin),
                      to = std::min(x1 + 1, boxX + span.end);
            if (to <= from) continue;
            const bool counted = r >= countedFrom && r < countedTo;
            const int vectors =
                (to - from + BrushFootprints::kVectorTexels - 1) / BrushFootprints::kVectorTexels;
            const int begin = std::min(from, width_ - vectors * BrushFootprints::kVectorTexels);
            if (begin >= 0 && (!counted || (from >= countFrom && to <= countTo))) {
                out = {begin - boxX, vectors};
                continue;
            }
            // Up to three runs, of which only the middle one counts.
            const size_t row = static_cast<size_t>(boxY + r) * width_;
            const ptrdiff_t keepRow = static_cast<ptrdiff_t>(r) * brush.keepStride - boxX;
            auto run = [&](int a, int b, bool count) {
                if (b <= a) return 0;
                uint8_t* m = mask_.data() + row + a;
                const uint8_t* base = baseAlpha_.data() + row + a;
                const uint16_t* keep = brush.keep + (keepRow + a);
                if (mode_ == ScratchMode::Erase)
                    return count ? StampTexels<true, true>(m, base, keep, b - a, kCleanAlpha,
                                                           kVisibleAlpha)
                                 : StampTexels<true, false>(m, base, keep, b - a, kCleanAlpha,
                                                            kVisibleAlpha);
                return count ? StampTexels<false, true>(m, base, keep, b - a, kCleanAlpha,
                                                        kVisibleAlpha)
                             : StampTexels<false, false>(m, base, keep, b - a, kCleanAlpha,
                                                         kVisibleAlpha);
            };
            run(from, std::min(to, countFrom), false);
            finished_ += run(std::max(from, countFrom), std::min(to, countTo), counted);
            run(std::max(from, countTo), to, false);
        }
        spans = rowSpans_.data();
    }
    // The rows in three bands: below the counted region, in it, above it.
    auto band = [&](int from, int to, bool count) {
        if (to <= from) return int64_t{0};
        StampRows rows;
        rows.mask = mask_.data();
        rows.base = baseAlpha_.data();
        rows.first = static_cast<ptrdiff_t>(boxY + from) * width_ + boxX;
        rows.stride = width_;
        rows.keep = brush.keep + static_cast<ptrdiff_t>(from) * brush.keepStride;
        rows.keepStride = brush.keepStride;
        rows.spans = spans + from;
        rows.rows = to - from;
        return StampRowsVector(rows, rule, count);
    };
    band(rowFrom, countedFrom, false);
    finished_ += band(countedFrom, countedTo, true);
    band(countedTo, rowTo, false);

    shownStale_ = true;
    const PixelRect rect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
    pending_ = pending_.empty() ? rect : pending_.Union(rect);
    display_->MarkChanged(rect);
    return rect;
}

PixelRect ScratchMask::Fade(PixelRect rect, int step) {
    if (empty() || step <= 0) return {};
    rect = rect.Intersect({0, 0, width_, height_});
    if (rect.empty()) return {};
    ComposePending();  // the shown alpha is read and written texel by texel below
    MeanShownAlpha();  // the running sum is exact from here on
    const bool erase = mode_ == ScratchMode::Erase;
    Color32* pixels = display_->MutablePixels().data();
    for (int y = rect.y; y < rect.y + rect.height; ++y) {
        for (int x = rect.x; x < rect.x + rect.width; ++x) {
            const size_t i = static_cast<size_t>(y) * width_ + x;
            const uint8_t m = mask_[i];
            if (erase ? m == 0 : m == 255) continue;  // nothing left to take
            const bool wasDone = Finished(m);
            const uint8_t next = erase ? static_cast<uint8_t>(std::max(0, m - step))
                                       : static_cast<uint8_t>(std::min(255, m + step));
            mask_[i] = next;
            const uint8_t shown = static_cast<uint8_t>(DivideBy255(baseAlpha_[i] * next));
            shownSum_ += int64_t(shown) - pixels[i].a;
            pixels[i].a = shown;
            if (!wasDone && Finished(next) && IsCounted(x, y)) ++finished_;
        }
    }
    display_->MarkChanged(rect);
    return rect;
}

float ScratchMask::MeanShownAlpha() const {
    if (empty()) return 0;
    if (shownStale_) {
        const std::span<const Color32> pixels = display_->pixels();
        shownSum_ = 0;
        for (const Color32& c : pixels) shownSum_ += c.a;
        shownStale_ = false;
    }
    // Texels outside the window show nothing, but they are part of the picture.
    const double texels = static_cast<double>(frameWidth_) * frameHeight_;
    return static_cast<float>(static_cast<double>(shownSum_) / (255.0 * texels));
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

namespace {

// Counts texels that are counted and finished. Each block is summed into one byte (a block is
// shorter than 256 texels, so it cannot overflow), which lets the compiler count a whole
// vector of texels per instruction; only the block totals are widened.
template <typename Finished>
int64_t CountCountedAndFinished(const uint8_t* mask, const uint8_t* base, size_t n,
                                Finished finished) {
    constexpr size_t kBlock = 224;  // a multiple of every vector width, under 256
    int64_t total = 0;
    size_t i = 0;
    for (; i + kBlock <= n; i += kBlock) {
        uint8_t block = 0;
        for (size_t k = 0; k < kBlock; ++k)
            block += static_cast<uint8_t>((base[i + k] >= ScratchMask::kVisibleAlpha) &
                                          finished(mask[i + k]));
        total += block;
    }
    uint8_t rest = 0;  // fewer than a block
    for (; i < n; ++i)
        rest += static_cast<uint8_t>((base[i] >= ScratchMask::kVisibleAlpha) & finished(mask[i]));
    return total + rest;
}

}  // namespace

int64_t ScratchMask::CountFinished() const {
    const auto count = [this](size_t from, size_t n) {
        const uint8_t* mask = mask_.data() + from;
        const uint8_t* base = baseAlpha_.data() + from;
        if (mode_ == ScratchMode::Erase)
            return CountCountedAndFinished(mask, base, n,
                                           [](uint8_t m) { return m <= kCleanAlpha; });
        return CountCountedAndFinished(mask, base, n,
                                       [](uint8_t m) { return m >= 255 - kCleanAlpha; });
    };
    if (region_.empty()) return 0;
    // A region as wide as the mask is one run of texels; otherwise one run a row.
    if (region_.x == 0 && region_.width == width_)
        return count(static_cast<size_t>(region_.y) * width_,
                     static_cast<size_t>(region_.height) * width_);
    int64_t finished = 0;
    for (int y = region_.y; y < region_.y + region_.height; ++y)
        finished +=
            count(static_cast<size_t>(y) * width_ + region_.x, static_cast<size_t>(region_.width));
    return finished;
}

bool ScratchMask::FindUnfinished(size_t& cursor, int& x, int& y) const {
    for (; cursor < mask_.size(); ++cursor) {
        const int cx = static_cast<int>(cursor % width_), cy = static_cast<int>(cursor / width_);
        if (cy < region_.y) {
            cursor = static_cast<size_t>(region_.y) * width_ + region_.x;
            --cursor;  // the loop steps onto it
            continue;
        }
        if (cy >= region_.y + region_.height) break;
        if (cx < region_.x || cx >= region_.x + region_.width) continue;
        if (baseAlpha_[cursor] >= kVisibleAlpha && !Finished(mask_[cursor])) {
            x = cx;
            y = cy;
            return true;
        }
    }
    cursor = mask_.size();
    return false;
}

int ScratchMask::LastUnfinishedInRow(int x, int y) const {
    int last = x;
    const size_t row = static_cast<size_t>(y) * width_;
    // Only as far as the counted region reaches.
    const int end = std::min(width_, region_.x + region_.width);
    for (int i = x + 1; i < end; ++i)
        if (baseAlpha_[row + i] >= kVisibleAlpha && !Finished(mask_[row + i])) last = i;
    return last;
}

}  // namespace engine
