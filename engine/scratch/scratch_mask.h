#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/vec.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/scratch/scratch_brush.h"
#include "engine/scratch/scratch_settings.h"

namespace engine {

// The working texture of a scratch surface: how much dirt is left on each texel (0..255),
// the picture it is shown with, and a running count of finished texels, so asking how much
// of the surface is clean costs nothing and each stamp costs only the texels under it.
//
// A texel is finished once the finger has done its job there: in Erase mode when at most
// kCleanAlpha of its dirt is left (about a tenth; the eye no longer sees it), in Restore mode
// when at most kCleanAlpha is still missing. Only texels where the surface sprite shows
// (alpha at least kVisibleAlpha) take part: a mud splat is clean when the splat is gone, not
// its transparent corners.
//
// A region can narrow the count further to the texels the finger can reach (the part of the
// layer on screen and clear of the banner): texels outside it are still rubbed and drawn,
// but they neither count nor are looked for.
//
// Texel (0, 0) is the bottom-left one, as in Texture; stamp positions are in texels from the
// mask's bottom-left corner, so the centre of texel (x, y) is (x + 0.5, y + 0.5).
class ScratchMask {
  public:
    static constexpr uint8_t kCleanAlpha = 25;
    static constexpr uint8_t kVisibleAlpha = 26;
    static constexpr float kMinRadius = 1.5f;

    ScratchMask() = default;
    ~ScratchMask();
    // The picture shown keeps following the mask that has it.
    ScratchMask(ScratchMask&& other) noexcept;
    ScratchMask& operator=(ScratchMask&& other) noexcept;

    // Takes the picture from the sprite's region, 1/divisor of its size on each side (at
    // least one texel). For a sprite whose texels cover only part of its picture (see
    // Sprite::placed) the mask is worked out over the whole picture but keeps only the window
    // round those texels (frameWidth() x frameHeight() is the whole, window() the kept part):
    // everything outside it is see-through, counts for nothing and would look the same
    // rubbed or not, so the counts are those of the whole. With `carryOver`, a mask of the same
    // mode built from the previous sprite or quality, the player's work so far is kept (resampled
    // to the new size); otherwise the mask starts as the mode says (Erase: all dirt, Restore:
    // nothing shown). False, leaving the mask empty, when the sprite has no texels to show.
    bool Build(const Sprite& sprite, int divisor, ScratchMode mode,
               const ScratchMask* carryOver = nullptr);
    void Clear();
    bool empty() const { return width_ == 0; }

    // The texels kept; coordinates below are in them, from the window's bottom left.
    int width() const { return width_; }
    int height() const { return height_; }
    // The mask of the whole picture, and where the kept window lies in it.
    int frameWidth() const { return frameWidth_; }
    int frameHeight() const { return frameHeight_; }
    PixelRect window() const { return {windowX_, windowY_, width_, height_}; }
    ScratchMode mode() const { return mode_; }
    uint8_t At(int x, int y) const { return mask_[static_cast<size_t>(y) * width_ + x]; }
    bool IsFinished(int x, int y) const { return Finished(At(x, y)); }
    bool IsCounted(int x, int y) const {
        return InRegion(x, y) && baseAlpha_[static_cast<size_t>(y) * width_ + x] >= kVisibleAlpha;
    }

    // Counts only the texels inside `region` (clipped to the mask); an empty region, or one
    // with no counted texel in it, counts the whole mask. A new sprite or quality counts the whole
    // mask again. Costs one pass over the region when it changes, nothing when it is the same.
    void SetCountedRegion(PixelRect region);
    PixelRect countedRegion() const { return region_; }

    // One brush stamp centred at `center` with radii in texels (at least kMinRadius, so a
    // coarse mask still answers to a fine brush: every stamp finishes the texel it is on).
    // Returns the rectangle of texels it covered, also marked changed on the display texture.
    PixelRect Stamp(Vec2 center, Vec2 radius);
    // Back to the mode's starting state.
    void Reset();
    // Moves every texel of `rect` (clipped to the mask) `step` closer to done: the cut of a
    // blade that wears the layer away where it is held rather than wiping it at once. Texels
    // already done are left alone. Returns the rectangle changed, marked on the display.
    PixelRect Fade(PixelRect rect, int step);
    // The mean shown alpha over every texel of the whole picture, 0..1 (the sprite's own alpha
    // times what the mask leaves): how much of the layer is still seen. Kept by Fade as it goes; a
    // stamp in between makes the next call count it afresh.
    float MeanShownAlpha() const;

    int64_t finishedTexels() const { return finished_; }
    int64_t countedTexels() const { return counted_; }
    // Share of the counted texels that are finished, 0..1 (1 when nothing is counted).
    float FinishedFraction() const;
    // The share of the surface that is clear of dirt, as the progress event carries it:
    // Erase: the finished share (rises to 1); Restore: the share still unpainted (falls to 0).
    float ErasedFraction() const;
    // The finished count by looking at every texel, to check the running count against.
    int64_t CountFinished() const;

    // The next counted, unfinished texel at or after `cursor` in row order, moving the
    // cursor to it. Texels never become unfinished again, so a cursor kept between calls
    // makes repeated searches cost the whole mask only once (start it again at 0 when the
    // counted region changes). False when none is left.
    bool FindUnfinished(size_t& cursor, int& x, int& y) const;
    // The last counted, unfinished texel of row y at or after x (x itself when none is
    // further on): where a sweep along the row can stop.
    int LastUnfinishedInRow(int x, int y) const;

    // The picture shown: the sprite's colours with its alpha times what the mask leaves.
    // Stamps change only the mask; the picture's alpha follows once per read of its texels
    // (a draw uploading it, or pixels()), over the rectangle stamped since, so a frame of many
    // overlapping stamps composes each texel once.
    const std::shared_ptr<Texture>& display() const { return display_; }

  private:
    bool InRegion(int x, int y) const {
        return x >= region_.x && x < region_.x + region_.width && y >= region_.y &&
               y < region_.y + region_.height;
    }
    bool Finished(uint8_t m) const {
        return mode_ == ScratchMode::Erase ? m <= kCleanAlpha : m >= 255 - kCleanAlpha;
    }
    uint8_t StartValue() const { return mode_ == ScratchMode::Erase ? 255 : 0; }
    void ComposeAll();
    void ComposePending();
    static void ComposePendingOf(void* mask) { static_cast<ScratchMask*>(mask)->ComposePending(); }
    void AttachDisplay();
    void DetachDisplay();  // composes what is pending first: the picture may outlive the mask
    void TakeFrom(ScratchMask& other);
    void Recount();  // counted_ and finished_ over the region

    ScratchMode mode_ = ScratchMode::Erase;
    int width_ = 0, height_ = 0;
    int frameWidth_ = 0, frameHeight_ = 0;
    int windowX_ = 0, windowY_ = 0;
    std::vector<uint8_t> mask_;
    std::vector<uint8_t> baseAlpha_;  // the sprite's own alpha, downsampled
    std::shared_ptr<Texture> display_;
    PixelRect pending_;    // stamped, not yet composed into display_
    PixelRect region_;     // the counted texels; the whole mask unless narrowed
    PixelRect requested_;  // the region last asked for, clipped
    int64_t counted_ = 0;
    int64_t finished_ = 0;
    // Sum of the shown alpha of every texel, valid unless shownStale_.
    mutable int64_t shownSum_ = 0;
    mutable bool shownStale_ = true;
    BrushFootprints footprints_;
    std::vector<BrushFootprints::VectorSpan> rowSpans_;  // a clipped stamp's rows
};

}  // namespace engine
