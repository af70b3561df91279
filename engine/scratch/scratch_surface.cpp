#include "engine/scratch/scratch_surface.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/assets/asset_preparation.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/device/device.h"
#include "engine/input/input.h"
#include "engine/render/sprite_codec.h"
#include "engine/scratch/prepared_masks.h"
#include "engine/scratch/scratch_brush.h"

namespace engine {

namespace {

// Clips the segment a..b to the box [lo, hi]; t0 and t1 are where the clipped part starts
// and ends along it. False when none of it is inside.
bool ClipSegment(Vec2 a, Vec2 b, Vec2 lo, Vec2 hi, float& t0, float& t1) {
    t0 = 0;
    t1 = 1;
    const Vec2 d = b - a;
    const float p[4] = {-d.x, d.x, -d.y, d.y};
    const float q[4] = {a.x - lo.x, hi.x - a.x, a.y - lo.y, hi.y - a.y};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        const float t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1) return false;
    }
    return true;
}

}  // namespace

void ScratchSurface::Awake() {
    EnsureScratchingObject();
    EnsureRenderer();
    Rebuild();
}

void ScratchSurface::Start() {
    const std::string where = "ScratchSurface on '" + gameObject().name() + "'";
    if (!surfaceSprite_)
        Log::Warning(where + " has no surface sprite: there is nothing to scratch");
    else if (mask_.empty())
        Log::Warning(where + ": surface sprite '" + surfaceSprite_->name() +
                     "' has no texels inside its texture");
}

void ScratchSurface::OnDisable() {
    stroking_ = false;
}

void ScratchSurface::SetSurfaceSprite(SpritePtr sprite) {
    surfaceSprite_ = std::move(sprite);
    Rebuild();
}

void ScratchSurface::SetMode(ScratchMode mode) {
    if (mode == mode_) return;
    mode_ = mode;
    Rebuild();
}

void ScratchSurface::SetRenderQuality(ScratchQuality quality) {
    if (quality == quality_) return;
    quality_ = quality;
    Rebuild();
}

void ScratchSurface::SetInputEnabled(bool enabled) {
    inputEnabled_ = enabled;
    // A finger that comes back is a new stroke, not a line from where it was switched off.
    if (!enabled) stroking_ = false;
}

GameObject* ScratchSurface::scratchingObject() {
    EnsureScratchingObject();
    return scratchingObject_.Get();
}

SpriteRenderer* ScratchSurface::displayedSprite() {
    EnsureRenderer();
    return renderer_.Get();
}

void ScratchSurface::EnsureScratchingObject() {
    if (scratchingChecked_) return;
    scratchingChecked_ = true;
    if (scratchingObject_) return;
    scratchingObject_ = world().CreateObject("Scratching", &transform());
}

void ScratchSurface::EnsureRenderer() {
    if (renderer_) return;
    SpriteRenderer* renderer = gameObject().GetComponent<SpriteRenderer>();
    if (!renderer) renderer = gameObject().AddComponent<SpriteRenderer>();
    renderer->sprite = displaySprite_;
    renderer_ = renderer;
}

void ScratchSurface::Rebuild() {
    ScratchMask previous = std::move(mask_);
    mask_ = ScratchMask();
    displaySprite_ = nullptr;
    if (surfaceSprite_ &&
        mask_.Build(*surfaceSprite_, QualityDivisor(quality_), mode_, &previous)) {
        // The same place and size in the world as the surface sprite, whatever the
        // working texture's resolution and whatever part of the picture it keeps.
        const float ppu = surfaceSprite_->pixelsPerUnit() * mask_.frameWidth() /
                          static_cast<float>(surfaceSprite_->frame().width);
        displaySprite_ = std::make_shared<Sprite>(
            mask_.display(), mask_.display()->bounds(), surfaceSprite_->pivot(), ppu,
            surfaceSprite_->name(),
            PictureFrame{mask_.frameWidth(), mask_.frameHeight(), mask_.window()});
    }
    // The mask has what it needs of the picture; unless something shows the picture itself,
    // its texels go (a rebuild decodes them again).
    if (surfaceSprite_ && surfaceSprite_->texture())
        surfaceSprite_->texture()->GiveBackUnlessHeld();
    if (SpriteRenderer* renderer = renderer_.Get()) renderer->sprite = displaySprite_;
    reportedFinished_ = mask_.finishedTexels();
    reportedCounted_ = mask_.countedTexels();
    dirtyCursor_ = 0;
    stroking_ = false;
}

float ScratchSurface::progress() const {
    // Without a picture nothing has been done yet.
    if (mask_.empty()) return mode_ == ScratchMode::Erase ? 0.0f : 1.0f;
    return mask_.ErasedFraction();
}

float ScratchSurface::RecountProgress() const {
    if (mask_.empty()) return progress();
    const int64_t counted = mask_.countedTexels();
    if (counted <= 0) return mode_ == ScratchMode::Erase ? 1.0f : 0.0f;
    const int64_t finished = mask_.CountFinished();
    const int64_t clear = mode_ == ScratchMode::Erase ? finished : counted - finished;
    return static_cast<float>(static_cast<double>(clear) / static_cast<double>(counted));
}

bool ScratchSurface::TakesInput() const {
    const GameObject* scratching = scratchingObject_.Get();
    return scratchingChecked_ && scratching && scratching->activeInHierarchy() &&
           isActiveAndEnabled();
}

Vec2 ScratchSurface::WorldToTexel(Vec3 world) const {
    const Mat4& toWorld = transform().localToWorldMatrix();
    if (std::memcmp(&toWorld, &worldSeen_, sizeof toWorld) != 0) {
        worldSeen_ = toWorld;
        worldToLocal_ = toWorld.AffineInverse();
    }
    const Vec3 local = worldToLocal_.MultiplyPoint(world);
    const Vec2 lo = surfaceSprite_->minLocal(), size = surfaceSprite_->size();
    return {(local.x - lo.x) / size.x * mask_.frameWidth(),
            (local.y - lo.y) / size.y * mask_.frameHeight()};
}

Vec2 ScratchSurface::InWindow(Vec2 texel) const {
    const PixelRect window = mask_.window();
    return {texel.x - static_cast<float>(window.x), texel.y - static_cast<float>(window.y)};
}

PixelRect ScratchSurface::InWindow(PixelRect texels) const {
    const PixelRect window = mask_.window();
    return {texels.x - window.x, texels.y - window.y, texels.width, texels.height};
}

Vec2 ScratchSurface::BrushRadiusInTexels() const {
    const Vec2 size = surfaceSprite_->size();
    const float half = std::max(brushSize_, 0.0f) * 0.5f;
    return {std::max(ScratchMask::kMinRadius, half * mask_.frameWidth() / size.x),
            std::max(ScratchMask::kMinRadius, half * mask_.frameHeight() / size.y)};
}

bool ScratchSurface::StampPath(Vec2 a, Vec2 b, bool includeStart) {
    const Vec2 radius = BrushRadiusInTexels();
    float t0, t1;
    // Only the part of the path where the brush can reach the surface (the whole picture: the
    // stamps fall where they would with every texel kept).
    if (!ClipSegment(a, b, -radius, {mask_.frameWidth() + radius.x, mask_.frameHeight() + radius.y},
                     t0, t1))
        return false;
    const Vec2 from = Vec2::Lerp(a, b, t0), to = Vec2::Lerp(a, b, t1);
    if (t0 > 0) includeStart = true;  // the stamp before it fell off the surface
    const float spacing = ScratchBrush::kSpacing * std::min(radius.x, radius.y);
    const int steps = static_cast<int>(std::ceil(Vec2::Distance(from, to) / spacing));
    bool covered = false;
    if (steps == 0) {
        // A finger held still keeps rubbing the same spot.
        covered = !mask_.Stamp(InWindow(to), radius).empty();
    } else {
        for (int k = includeStart ? 0 : 1; k <= steps; ++k)
            covered |=
                !mask_.Stamp(InWindow(Vec2::Lerp(from, to, float(k) / steps)), radius).empty();
    }
    return covered;
}

void ScratchSurface::ReportIfChanged() {
    if (mask_.finishedTexels() == reportedFinished_ && mask_.countedTexels() == reportedCounted_)
        return;
    reportedFinished_ = mask_.finishedTexels();
    reportedCounted_ = mask_.countedTexels();
    onProgress.Invoke(progress());
}

PixelRect ScratchSurface::ReachInTexels() const {
    const Camera* view = camera ? camera.Get() : Camera::main();
    if (!view) return {};
    const Rect area = Screen::playArea();
    Vec2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
    for (Vec2 corner :
         {area.min(), Vec2{area.xMax(), area.y}, area.max(), Vec2{area.x, area.yMax()}}) {
        const Vec2 texel = WorldToTexel(view->ScreenToWorldPoint(Vec3(corner, 0)));
        lo = {std::min(lo.x, texel.x), std::min(lo.y, texel.y)};
        hi = {std::max(hi.x, texel.x), std::max(hi.y, texel.y)};
    }
    // The texels whose centres lie inside.
    const int x0 = static_cast<int>(std::ceil(lo.x - 0.5f));
    const int y0 = static_cast<int>(std::ceil(lo.y - 0.5f));
    const int x1 = static_cast<int>(std::floor(hi.x - 0.5f)) + 1;
    const int y1 = static_cast<int>(std::floor(hi.y - 0.5f)) + 1;
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

void ScratchSurface::UpdateReach() {
    if (mask_.empty() || !TakesInput()) return;
    const PixelRect before = mask_.countedRegion();
    const PixelRect reach = ReachInTexels();
    // Nothing in reach: keep counting the whole layer, so looking away does not clean it.
    mask_.SetCountedRegion(reach.empty() ? PixelRect{0, 0, mask_.width(), mask_.height()}
                                         : InWindow(reach));
    if (mask_.countedRegion() == before) return;
    dirtyCursor_ = 0;
    ReportIfChanged();
}

bool ScratchSurface::StampAt(Vec3 world) {
    return StampLine(world, world);
}

bool ScratchSurface::StampLine(Vec3 from, Vec3 to) {
    if (mask_.empty() || !TakesInput()) return false;
    const Vec2 start = WorldToTexel(from);
    const bool covered = StampPath(start, from == to ? start : WorldToTexel(to), true);
    ReportIfChanged();
    return covered;
}

bool ScratchSurface::FadeBox(Vec3 worldMin, Vec3 worldMax, float amount) {
    if (mask_.empty() || !TakesInput() || !(amount > 0)) return false;
    const Vec2 a = WorldToTexel(worldMin), b = WorldToTexel(worldMax);
    // The texels whose centres lie inside.
    const int x0 = static_cast<int>(std::ceil(std::min(a.x, b.x) - 0.5f));
    const int y0 = static_cast<int>(std::ceil(std::min(a.y, b.y) - 0.5f));
    const int x1 = static_cast<int>(std::floor(std::max(a.x, b.x) - 0.5f));
    const int y1 = static_cast<int>(std::floor(std::max(a.y, b.y) - 0.5f));
    const int step = static_cast<int>(std::ceil(std::min(amount, 255.0f)));
    const PixelRect changed =
        mask_.Fade(InWindow(PixelRect{x0, y0, x1 - x0 + 1, y1 - y0 + 1}), step);
    ReportIfChanged();
    return !changed.empty();
}

void ScratchSurface::Reset() {
    mask_.Reset();
    dirtyCursor_ = 0;
    ReportIfChanged();
}

void ScratchSurface::Update() {
    UpdateReach();
    InputSystem* input = world().FindService<InputSystem>();
    if (!input || !input->held() || !inputEnabled_ || mask_.empty() || !TakesInput()) {
        stroking_ = false;
        return;
    }
    Camera* view = camera ? camera.Get() : Camera::main();
    if (!view) {
        stroking_ = false;
        return;
    }
    const Vec3 pointer = view->ScreenToWorldPoint(Vec3(input->position(), 0));
    // A finger that went down this frame starts a stroke of its own, even when the last one
    // lifted only in the frame before.
    if (input->down()) stroking_ = false;
    if (stroking_)
        StampPath(WorldToTexel(lastPointer_), WorldToTexel(pointer), false);
    else
        StampPath(WorldToTexel(pointer), WorldToTexel(pointer), true);
    lastPointer_ = pointer;
    stroking_ = !input->up();
    ReportIfChanged();
}

bool ScratchSurface::FindDirtyPoint(Vec3& out, Vec3* rowEnd) {
    UpdateReach();
    int x, y;
    if (mask_.empty() || !mask_.FindUnfinished(dirtyCursor_, x, y)) return false;
    const Vec2 lo = surfaceSprite_->minLocal(), size = surfaceSprite_->size();
    const PixelRect window = mask_.window();
    auto world = [&](int tx, int ty) {
        return transform().TransformPoint(
            {lo.x + (tx + window.x + 0.5f) / mask_.frameWidth() * size.x,
             lo.y + (ty + window.y + 0.5f) / mask_.frameHeight() * size.y, 0});
    };
    out = world(x, y);
    if (rowEnd) *rowEnd = world(mask_.LastUnfinishedInRow(x, y), y);
    return true;
}

SpriteRenderer::Bounds ScratchSurface::bounds() const {
    const Vec3 position = transform().position();
    if (!surfaceSprite_) return {position, position};
    const Mat4& m = transform().localToWorldMatrix();
    const Vec2 lo = surfaceSprite_->minLocal(), hi = surfaceSprite_->maxLocal();
    const Vec3 corners[4] = {m.MultiplyPoint({lo.x, lo.y, 0}), m.MultiplyPoint({hi.x, lo.y, 0}),
                             m.MultiplyPoint({hi.x, hi.y, 0}), m.MultiplyPoint({lo.x, hi.y, 0})};
    SpriteRenderer::Bounds b{corners[0], corners[0]};
    for (const Vec3& c : corners) {
        b.min = {std::min(b.min.x, c.x), std::min(b.min.y, c.y), std::min(b.min.z, c.z)};
        b.max = {std::max(b.max.x, c.x), std::max(b.max.y, c.y), std::max(b.max.z, c.z)};
    }
    return b;
}

void ScratchSurface::NotePreparations(const nlohmann::json& fields) {
    // The mask is built from the picture as the surface wakes, shown at the build or not.
    if (fields.contains("surfaceSprite")) PrepareSpriteEvenWhenHidden(fields["surfaceSprite"]);
    const nlohmann::json* sprite =
        fields.contains("surfaceSprite") ? &fields["surfaceSprite"] : nullptr;
    if (sprite && sprite->is_object())
        sprite = sprite->contains("name") ? &(*sprite)["name"] : nullptr;
    if (!sprite || !sprite->is_string()) return;
    ScratchSurface defaults;
    ScratchQuality quality = defaults.quality_;
    if (fields.contains("renderQuality")) {
        ApplyContext none;
        FieldCodec<ScratchQuality>::Apply(fields["renderQuality"], quality, none);
    }
    const std::string name = sprite->get<std::string>();
    const int divisor = QualityDivisor(quality);
    AssetPreparation::AddEvenWhenHidden(
        "mask:" + name + "@" + std::to_string(divisor),
        [name, divisor] { return PreparedMasks::Prepare(name, divisor); });
}

void ScratchSurface::Bind(ClassBuilder<ScratchSurface>& c) {
    c.Field("surfaceSprite", &ScratchSurface::surfaceSprite_)
        .Field("mode", &ScratchSurface::mode_)
        .Field("brushSize", &ScratchSurface::brushSize_)
        .Field("renderQuality", &ScratchSurface::quality_)
        .Field("inputEnabled", &ScratchSurface::inputEnabled_)
        .Field("scratchingObject", &ScratchSurface::scratchingObject_)
        .Field("camera", &ScratchSurface::camera)
        .Field("onProgress", &ScratchSurface::onProgress)
        .Method("SetInputEnabled", &ScratchSurface::SetInputEnabled)
        .Method("SetBrushSize", &ScratchSurface::SetBrushSize)
        .Method("Reset", &ScratchSurface::Reset)
        .Prepare(&ScratchSurface::NotePreparations);
}

}  // namespace engine

ENGINE_REGISTER(engine::ScratchSurface)
