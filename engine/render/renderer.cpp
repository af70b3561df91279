/*
 * Draws the world into the bound target once per Render phase. DrawFrame orders the enabled
 * cameras by depth, clears the target, then sorts the drawables once into a list that all the
 * cameras share. DrawCamera clips to its viewport and passes that list, filtered by its culling
 * mask, through a world-to-target matrix. Screen drawables come last, over every camera's picture,
 * in screen coordinates. The statistics are reset at the start of each frame and added up along
 * the way.
 */
#include "engine/render/renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/camera/camera.h"
#include "engine/device/device.h"
#include "engine/render/culling_mask.h"
#include "engine/render/drawable.h"
#include "engine/render/screen_drawable.h"
#include "engine/render/sorting_group.h"
#include "engine/render/sorting_layer.h"

namespace engine {

namespace {

// Edges are rounded rather than sizes, so viewports that touch share an edge without gap or
// overlap: two halves of a 101-pixel target become 0 to 51 and 51 to 101.
SDL_Rect ViewportRect(const Camera& camera, int width, int height) {
    // Target rows run down: the viewport's top edge is its y plus its height, from the bottom.
    const int x0 = static_cast<int>(std::lround(camera.viewportX * width));
    const int x1 = static_cast<int>(std::lround((camera.viewportX + camera.viewportWidth) * width));
    const int top =
        static_cast<int>(std::lround(height - (camera.viewportY + camera.viewportHeight) * height));
    const int bottom = static_cast<int>(std::lround(height - camera.viewportY * height));
    SDL_Rect rect{std::max(x0, 0), std::max(top, 0), 0, 0};
    // A viewport wholly off the target ends up with a zero or negative size here, which DrawCamera
    // skips.
    rect.w = std::min(x1, width) - rect.x;
    rect.h = std::min(bottom, height) - rect.y;
    return rect;
}

// Adding a half rounds to the nearest step: 0.5 gives 128. Values outside 0 to 1 are clamped
// first.
Uint8 Byte(float channel) {
    return static_cast<Uint8>(std::clamp(channel, 0.0f, 1.0f) * 255.0f + 0.5f);
}

}  // namespace

Renderer::Renderer(World& world) : world_(world) {
    // The hook captures `this`, so the destructor must remove it, and the world has to outlive the
    // renderer.
    hook_ = world.AddHook(FramePhase::Render, [this] {
        if (target_) DrawFrame();
    });
}

Renderer::~Renderer() {
    world_.RemoveHook(hook_);
}

Mat4 Renderer::WorldToTarget(const Camera& camera, int targetWidth, int targetHeight) {
    // Camera::WorldToViewportPoint undoes the camera's position and turn but not its scale;
    // the viewport then maps onto its part of the screen, and the screen onto the target.
    const float screenW = static_cast<float>(Screen::width());
    const float screenH = static_cast<float>(Screen::height());
    const float toTargetX = targetWidth / screenW, toTargetY = targetHeight / screenH;
    // worldToLocalMatrix divides by the camera's scale, so the projection multiplies it back in.
    const Vec3 scale = camera.transform().lossyScale();
    const float halfW = camera.halfWidth(), halfH = camera.orthographicSize;
    const float viewW = screenW * camera.viewportWidth, viewH = screenH * camera.viewportHeight;
    Mat4 project;
    // With a full viewport, unit scale, a half width of 5 and a target 1000 wide, one unit covers
    // 100 pixels and the camera's centre lands at 500. A zero half size gives a zero factor
    // instead of a division by zero.
    project.m[0][0] = halfW > 0 ? scale.x / (2 * halfW) * viewW * toTargetX : 0;
    project.m[1][1] = halfH > 0 ? -scale.y / (2 * halfH) * viewH * toTargetY : 0;
    project.m[3][0] = (0.5f * viewW + camera.viewportX * screenW) * toTargetX;
    project.m[3][1] = targetHeight - (0.5f * viewH + camera.viewportY * screenH) * toTargetY;
    return project * camera.transform().worldToLocalMatrix();
}

// Flips y, as target rows run down: screen y 0 maps to the target's height, and the full screen
// height maps to 0.
Mat4 Renderer::ScreenToTarget(int targetWidth, int targetHeight) {
    Mat4 m;
    m.m[0][0] = static_cast<float>(targetWidth) / Screen::width();
    m.m[1][1] = -static_cast<float>(targetHeight) / Screen::height();
    m.m[3][1] = static_cast<float>(targetHeight);
    return m;
}

void Renderer::CollectDrawables() {
    drawables_.clear();
    std::vector<SortingGroup*> groups;
    uint32_t sequence = 0;
    for (Drawable* d : world_.FindObjectsOfType<Drawable>()) {
        if (!d->enabled()) continue;
        SortedDrawable s{d,
                         SortingLayer::DrawIndexOf(d->sortingLayerName),
                         d->sortingOrder,
                         d->transform().position().z,
                         0,
                         0,
                         0,
                         0,
                         sequence++};
        SortingGroup* group = nullptr;
        // The search starts at the drawable's own object and goes up, so the nearest enabled group
        // wins; a disabled one is passed over.
        for (const Transform* t = &d->transform(); t && !group; t = t->parent())
            if (auto* g = t->gameObject().GetComponent<SortingGroup>(); g && g->enabled())
                group = g;
        if (group) {
            auto found = std::find(groups.begin(), groups.end(), group);
            if (found == groups.end()) found = groups.insert(groups.end(), group);
            // The drawable's own keys move to the inner ones before the group's replace them. In
            // one layer, members with orders 1 and 9 in a group of order 5 both sort between loose
            // drawables of 4 and 6, and 1 still precedes 9.
            s.innerLayer = s.layer;
            s.innerOrder = s.order;
            s.innerZ = s.z;
            // Numbered from 1 in the order the groups are met; 0 means no group.
            s.group = static_cast<int>(found - groups.begin()) + 1;
            s.layer = SortingLayer::DrawIndexOf(group->sortingLayerName);
            s.order = group->sortingOrder;
            s.z = group->transform().position().z;
        }
        drawables_.push_back(s);
    }
    std::sort(drawables_.begin(), drawables_.end(),
              [](const SortedDrawable& a, const SortedDrawable& b) {
                  if (a.layer != b.layer) return a.layer < b.layer;
                  if (a.order != b.order) return a.order < b.order;
                  if (a.z != b.z) return a.z > b.z;
                  // Keeps two groups with equal outer keys from interleaving their members.
                  if (a.group != b.group) return a.group < b.group;
                  if (a.innerLayer != b.innerLayer) return a.innerLayer < b.innerLayer;
                  if (a.innerOrder != b.innerOrder) return a.innerOrder < b.innerOrder;
                  if (a.innerZ != b.innerZ) return a.innerZ > b.innerZ;
                  // std::sort is not stable, so the sequence number settles full ties in the order
                  // found, the same way for every camera.
                  return a.sequence < b.sequence;
              });
}

void Renderer::DrawCamera(Camera& camera, bool fillsBackground) {
    SDL_Renderer* sdl = target_->sdlRenderer();
    const SDL_Rect viewport = ViewportRect(camera, target_->width(), target_->height());
    if (viewport.w <= 0 || viewport.h <= 0) return;
    ++stats_.cameras;
    // `fillsBackground` is false for the camera whose background the frame's clear has already
    // painted.
    if (camera.clearColor && fillsBackground) {
        const Color c = camera.backgroundColor;
        SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(sdl, Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a));
        SDL_RenderFillRect(sdl, &viewport);
    }
    SDL_RenderSetClipRect(sdl, &viewport);
    const CullingMask* mask = camera.gameObject().GetComponent<CullingMask>();
    // A disabled mask counts as none, so the camera then sees every layer.
    if (mask && !mask->enabled()) mask = nullptr;
    {
        DrawContext context(sdl, WorldToTarget(camera, target_->width(), target_->height()),
                            &camera);
        context.SetBlitRectangles(target_->prefersBlits());
        for (const SortedDrawable& s : drawables_) {
            if (mask && !mask->Sees(s.drawable->gameObject().layer())) continue;
            s.drawable->Draw(context);
            // Counts draws, not objects: a drawable seen by two cameras adds two.
            ++stats_.drawables;
        }
        // Must come before the clip is lifted and the counts are read, so that whatever the
        // context still holds is drawn inside this viewport and counted.
        context.Flush();
        stats_.geometryCalls += context.geometryCalls();
        stats_.blitCalls += context.blitCalls();
    }
    // The next camera fills its background before setting its own clip, so a clip left here would
    // cut that fill.
    SDL_RenderSetClipRect(sdl, nullptr);
}

void Renderer::DrawScreen() {
    screenDrawables_.clear();
    for (ScreenDrawable* s : world_.FindObjectsOfType<ScreenDrawable>())
        if (s->enabled()) screenDrawables_.push_back(s);
    // Stable, so equal screen orders keep the order in which they were found.
    std::stable_sort(screenDrawables_.begin(), screenDrawables_.end(),
                     [](const ScreenDrawable* a, const ScreenDrawable* b) {
                         return a->screenOrder() < b->screenOrder();
                     });
    if (screenDrawables_.empty()) return;
    DrawContext context(target_->sdlRenderer(), ScreenToTarget(target_->width(), target_->height()),
                        nullptr);
    context.SetBlitRectangles(target_->prefersBlits());
    for (ScreenDrawable* s : screenDrawables_) {
        s->DrawScreen(context);
        ++stats_.screenDrawables;
    }
    context.Flush();
    stats_.geometryCalls += context.geometryCalls();
    stats_.blitCalls += context.blitCalls();
}

void Renderer::DrawFrame() {
    if (!target_) return;
    stats_ = {};
    cameras_.clear();
    for (Camera* c : world_.FindObjectsOfType<Camera>())
        if (c->enabled()) cameras_.push_back(c);
    std::stable_sort(cameras_.begin(), cameras_.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    // The frame starts black, unless the first camera fills the whole target with its
    // background anyway: then that is the frame's clear, one fill of the target, not two.
    const int width = target_->width(), height = target_->height();
    // The lowest depth draws first, so only the front camera can stand in for the clear; a later
    // one would wipe out what is beneath it.
    Camera* clearing = cameras_.empty() ? nullptr : cameras_.front();
    if (clearing) {
        const SDL_Rect viewport = ViewportRect(*clearing, width, height);
        if (!clearing->clearColor || viewport.x != 0 || viewport.y != 0 || viewport.w != width ||
            viewport.h != height)
            clearing = nullptr;
    }
    const Color back = clearing ? clearing->backgroundColor : Color{0, 0, 0, 1};
    target_->BeginFrame();
    // Without a renderer the frame stops here, before anything is collected, with its statistics
    // at zero.
    if (!target_->Clear({Byte(back.r), Byte(back.g), Byte(back.b), Byte(back.a)})) return;
    CollectDrawables();
    // When `clearing` is null, no camera matches it, and each fills its own background if it has
    // one.
    for (Camera* camera : cameras_) DrawCamera(*camera, camera != clearing);
    DrawScreen();
    target_->EndFrame();
}

}  // namespace engine
