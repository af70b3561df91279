#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/math/vec.h"
#include "engine/render/texture.h"

namespace engine {

// A region of a texture shown in the world: its pivot (0..1 across the region, from the
// bottom left) sits on the owner's position, and pixelsPerUnit texels make one world unit.
class Sprite {
  public:
    // `frame`: the whole picture the region is part of (see PictureFrame); by default just
    // the region.
    Sprite(std::shared_ptr<Texture> texture, PixelRect rect, Vec2 pivot = {0.5f, 0.5f},
           float pixelsPerUnit = 100.0f, std::string name = {}, PictureFrame frame = {});

    // The whole texture as one sprite.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture,
                                          Vec2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100.0f);
    // A sprite by resource name ("art/ui/button" is the baked art/ui/button.png), cached.
    // A bad name, a missing file or one with no PNG header is logged with the file and gives
    // null. Unless prefetched, only the header is read: the texels are decoded once the
    // sprite is shown or read (see Texture::Hold), and damage past the header is reported
    // then.
    static std::shared_ptr<Sprite> Load(std::string_view name);
    static void ClearCache();

    // Starts decoding a sprite's file on a background thread, so a later Load finds it ready
    // (or waits only for what is left). Returns a test that says when it is ready.
    static std::function<bool()> Prefetch(std::string_view name);
    // Drops cached sprites nothing else holds. keepThisRound keeps those prefetched in this
    // round of preparations (AssetPreparation::Round) as well: a stage switch releases as the
    // next stage's preparations start, so what the two stages share (a backdrop) survives and
    // nothing else does.
    static void ReleaseUnused(bool keepThisRound = false);
    // Cached sprites and the texels they hold; those still decoding are not counted (those
    // whose decoding has finished are, and become sprites now).
    struct CacheStats {
        int sprites = 0;
        int64_t texels = 0;
    };
    static CacheStats cacheStats();

    const std::string& name() const { return name_; }
    const std::shared_ptr<Texture>& texture() const { return texture_; }
    const PixelRect& rect() const { return rect_; }
    Vec2 pivot() const { return pivot_; }
    float pixelsPerUnit() const { return pixelsPerUnit_; }
    // The whole picture, in texels as drawn; rect() is what of it the texture holds, shown
    // over frame().content.
    const PictureFrame& frame() const { return frame_; }
    // True when the texels cover less of the picture than all of it, or cover it at another
    // size: everything that maps a point to a texel must go through frame().
    bool placed() const;
    // Size in world units: the whole picture's.
    Vec2 size() const { return {frame_.width / pixelsPerUnit_, frame_.height / pixelsPerUnit_}; }
    // Corners in the sprite's local space (world units, pivot at the origin).
    Vec2 minLocal() const { return {-pivot_.x * size().x, -pivot_.y * size().y}; }
    Vec2 maxLocal() const { return minLocal() + size(); }
    // The picture's texel (x, y) of frame(), from its bottom left: see-through outside what
    // the texture holds, clamped to the edges beyond the frame.
    Color32 PictureTexel(int x, int y) const;
    // The corners of the part the texels are drawn over (the whole sprite unless placed()).
    Vec2 contentMinLocal() const;
    Vec2 contentMaxLocal() const;
    // Texture coordinates of the region, 0..1 with v up.
    Vec2 uvMin() const;
    Vec2 uvMax() const;

  private:
    std::shared_ptr<Texture> texture_;
    PixelRect rect_;
    PictureFrame frame_;
    Vec2 pivot_;
    float pixelsPerUnit_;
    std::string name_;
};

using SpritePtr = std::shared_ptr<Sprite>;

}  // namespace engine
