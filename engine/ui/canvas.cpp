#include "engine/ui/canvas.h"

#include <cmath>

#include "engine/core/transform.h"
#include "engine/device/device.h"
#include "engine/ui/canvas_walk.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_event_system.h"

namespace engine {

void Canvas::Awake() {
    RectTransformOf(gameObject());
    // Pointers reach a canvas through the world's UI event system; the first canvas sets it up.
    world().Service<UiEventSystem>();
}

float Canvas::scaleFactor() const {
    const float w = static_cast<float>(Screen::width());
    const float h = static_cast<float>(Screen::height());
    if (w <= 0 || h <= 0 || referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
    const float match = Clamp01(matchWidthOrHeight);
    const float logWidth = std::log2(w / referenceResolution.x);
    const float logHeight = std::log2(h / referenceResolution.y);
    return std::exp2(Lerp(logWidth, logHeight, match));
}

Vec2 Canvas::size() const {
    const float scale = scaleFactor();
    return {Screen::width() / scale, Screen::height() / scale};
}

Rect Canvas::rect() const {
    const Vec2 s = size();
    if (!fitPlayArea) return {-s.x * 0.5f, -s.y * 0.5f, s.x, s.y};
    const Rect area = Screen::playArea();
    const float scale = scaleFactor();
    return {(area.x - Screen::width() * 0.5f) / scale, (area.y - Screen::height() * 0.5f) / scale,
            area.width / scale, area.height / scale};
}

Mat4 Canvas::canvasToScreenMatrix() const {
    const float scale = scaleFactor();
    return Mat4::TRS({Screen::width() * 0.5f, Screen::height() * 0.5f, 0}, Quat::Identity(),
                     {scale, scale, 1});
}

bool Canvas::isRootCanvas() const {
    // An object is one canvas however many Canvas components it carries: only the first is
    // walked, drawn and hit-tested, so a thousand of them cost what one does.
    if (gameObject().GetComponent<Canvas>() != this) return false;
    for (const Transform* t = transform().parent(); t; t = t->parent())
        if (t->gameObject().GetComponent<Canvas>()) return false;
    return true;
}

void Canvas::UpdateLayout() {
    if (!isRootCanvas()) return;
    WalkCanvas(*this, [](const UiNode&) {});
}

void Canvas::DrawScreen(DrawContext& context) {
    if (!isRootCanvas()) return;
    const float pixelsPerUnit = scaleFactor();
    UiMesh mesh;
    WalkCanvas(*this, [&](const UiNode& node) {
        if (node.alpha <= 0) return;
        for (const auto& component : node.object->components()) {
            auto* graphic = ComponentCast<Graphic>(component.get());
            if (!graphic || !graphic->enabled()) continue;
            mesh.Clear();
            graphic->BuildMesh(mesh, node.rect, pixelsPerUnit);
            if (mesh.empty()) continue;
            mesh.Transform(node.localToScreen, node.alpha);
            if (node.clipped) mesh.ClipTo(node.clip);
            context.DrawTriangles(mesh.texture.get(), mesh.vertices, mesh.indices);
        }
    });
    // Text textures may be replaced next frame; nothing of this canvas waits in the batch.
    context.Flush();
}

void Canvas::Bind(ClassBuilder<Canvas>& c) {
    c.Field("sortingOrder", &Canvas::sortingOrder)
        .Field("referenceResolution", &Canvas::referenceResolution)
        .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .Field("fitPlayArea", &Canvas::fitPlayArea);
}

}  // namespace engine

ENGINE_REGISTER(engine::Canvas)
