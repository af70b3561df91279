#pragma once

#include "engine/assets/registry.h"
#include "engine/camera/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scratch/progress_event.h"
#include "engine/scratch/scratch_mask.h"
#include "engine/scratch/scratch_settings.h"

namespace engine {

// A layer of dirt (or a coat of paint still to be put on) that the finger rubs: the surface
// sprite is shown through a mask that a soft round brush erases, or in Restore mode paints
// back, along the pointer's path. The share of the layer that is clear is kept as a running
// count and sent through onProgress whenever a stamp changes it, in the frame of the stamp.
//
// What it draws with: the SpriteRenderer on its object (one is added when there is none)
// shows the masked picture; fade its colour or switch it off to finish a layer. Sorting
// layer and order are that renderer's.
//
// Input: while the pointer is held, each frame stamps the brush from the previous pointer
// point to the current one (screen to world through `camera`, or the main camera). It takes
// input only while its scratching object (a child made at start unless one is set) is
// active and the input switch is on.
//
// Reach: while it takes input, only the part of the layer that the camera shows inside the
// screen's play area (Screen::playArea: on screen and clear of the banner) counts towards
// progress, so a layer is never held back by dirt the player cannot see or touch. A layer
// with nothing in reach counts whole: looking away never cleans it.
class ScratchSurface : public Component {
    ENGINE_COMPONENT(ScratchSurface, "ScratchSurface")

    // Raised with ErasedFraction() (see progress()) when a stamp changes it.
    ProgressEvent onProgress;
    // The camera the finger is seen through; empty: the main camera.
    Ref<Camera> camera;

    // The picture that is erased or restored. Swapping it keeps the work done so far.
    void SetSurfaceSprite(SpritePtr sprite);
    const SpritePtr& surfaceSprite() const { return surfaceSprite_; }
    // Changing the mode starts the mask afresh.
    void SetMode(ScratchMode mode);
    ScratchMode mode() const { return mode_; }
    // The brush's diameter in the surface's own units (its sprite's units, before the
    // object's scale). Never thinner than three texels of the working texture.
    void SetBrushSize(float size) { brushSize_ = size; }
    float brushSize() const { return brushSize_; }
    // The working texture's resolution; a change keeps the work done so far.
    void SetRenderQuality(ScratchQuality quality);
    ScratchQuality renderQuality() const { return quality_; }
    // Off: the pointer does not rub this surface.
    void SetInputEnabled(bool enabled);
    bool inputEnabled() const { return inputEnabled_; }
    // Deactivate it to stop all rubbing; null only if a referenced one was destroyed.
    GameObject* scratchingObject();
    SpriteRenderer* displayedSprite();

    // The share of the surface that is clear, 0..1: in Erase mode how much has been wiped
    // off (rises to 1); in Restore mode how much is still unpainted (falls to 0). A texel
    // counts once the brush has done its job there (ScratchMask explains the threshold).
    // Costs nothing: kept up to date by every stamp.
    float progress() const;
    // The same share counted over the whole mask, to check the running count.
    float RecountProgress() const;

    // One stamp at a world point, or a row of stamps from one to the other (both included),
    // as a finger would. Nothing happens while the scratching object is inactive; the input
    // switch is only for the pointer. True when the brush covered part of the surface.
    bool StampAt(Vec3 world);
    bool StampLine(Vec3 from, Vec3 to);
    // Wears the layer away under a box (world corners) instead of a round brush: every texel
    // whose centre lies in it moves `amount` (on the 0..255 scale of full dirt, rounded up to
    // whole steps) closer to clean. A blade held on the overgrowth cuts it this way. Like a
    // stamp it needs the scratching object active, and raises onProgress when the share
    // changes. True when part of the surface was under the box.
    bool FadeBox(Vec3 worldMin, Vec3 worldMax, float amount);
    // How much of the layer is still seen, 0..1: the mean shown alpha over the whole mask.
    float MeanShownAlpha() const { return mask_.MeanShownAlpha(); }
    // Starts over as the mode says: all dirt (Erase) or nothing painted (Restore).
    void Reset();

    // A world point on the surface, in reach, that still needs work, for a player (or the
    // autoplay bot) looking for what is left; false when the surface is done. With `rowEnd`,
    // also the last point in reach along the same row that still needs work: a sweep from
    // one to the other clears that row.
    bool FindDirtyPoint(Vec3& out, Vec3* rowEnd = nullptr);
    // Narrows the count to what the finger can reach through the camera now (see Reach
    // above); runs every frame while the surface takes input. Raises onProgress when that
    // changes the share.
    void UpdateReach();
    // The surface's rectangle in world space.
    SpriteRenderer::Bounds bounds() const;

    const ScratchMask& mask() const { return mask_; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;

    // A template's surface has its mask's starting picture worked out while the template
    // loads (see PreparedMasks).
    static void NotePreparations(const nlohmann::json& fields);

  private:
    bool TakesInput() const;
    void EnsureScratchingObject();
    void EnsureRenderer();
    void Rebuild();
    // Texels of the whole picture's mask; InWindow moves them into the kept window.
    Vec2 WorldToTexel(Vec3 world) const;
    Vec2 InWindow(Vec2 texel) const;
    PixelRect InWindow(PixelRect texels) const;
    PixelRect ReachInTexels() const;
    Vec2 BrushRadiusInTexels() const;
    // Stamps along a..b in texels; the start is skipped when it was stamped last frame.
    bool StampPath(Vec2 a, Vec2 b, bool includeStart);
    void ReportIfChanged();

    SpritePtr surfaceSprite_;
    ScratchMode mode_ = ScratchMode::Erase;
    float brushSize_ = 0.5f;
    ScratchQuality quality_ = ScratchQuality::Full;
    bool inputEnabled_ = true;
    Ref<GameObject> scratchingObject_;
    bool scratchingChecked_ = false;

    ScratchMask mask_;
    SpritePtr displaySprite_;
    Ref<SpriteRenderer> renderer_;
    int64_t reportedFinished_ = 0, reportedCounted_ = 0;
    size_t dirtyCursor_ = 0;
    bool stroking_ = false;
    // The object's matrix last seen and its inverse: a finger's points are taken into the
    // surface every frame, while the object rarely moves.
    mutable Mat4 worldSeen_, worldToLocal_;
    Vec3 lastPointer_{};
};

}  // namespace engine
