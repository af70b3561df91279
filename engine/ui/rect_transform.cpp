/*
 * Works out a UI element's rectangle from its anchors, pivot and size, and the matrices from its
 * local space to the canvas and the screen. No rectangle is stored: rect() asks the parent, which
 * asks its own, until a root canvas, a plain object or the top of the hierarchy ends the walk.
 * UiLocalMatrix also brings the Transform in line through SyncTransform, so even the const matrix
 * queries can move Transforms on the way up.
 */
#include "engine/ui/rect_transform.h"

#include <cmath>

#include "engine/core/transform.h"
#include "engine/ui/canvas.h"

namespace engine {

namespace {

// A canvas that is not the root yields null here and is laid out like an ordinary element.
Canvas* RootCanvasOn(const GameObject& object) {
    Canvas* canvas = object.GetComponent<Canvas>();
    return canvas && canvas->isRootCanvas() ? canvas : nullptr;
}

// The rectangle children of this object are laid out in.
Rect OwnRect(const GameObject& object) {
    if (Canvas* canvas = RootCanvasOn(object)) return canvas->rect();
    if (auto* rt = object.GetComponent<RectTransform>()) return rt->rect();
    return {};
}

Rect ParentRectOf(const GameObject& object) {
    const Transform* parent = object.transform().parent();
    // With no parent the rectangle is all zeros, so anchors add nothing and sizeDelta alone gives
    // the size.
    return parent ? OwnRect(parent->gameObject()) : Rect{};
}

Vec2 PivotPositionIn(const RectTransform& rt, const Rect& parent) {
    // The pivot also picks the point between the anchors: with anchors 0 and 1 and pivot 0.25, a
    // parent 400 wide starting at -200 gives -100 before anchoredPosition is added.
    const Vec2 at{rt.anchorMin.x + (rt.anchorMax.x - rt.anchorMin.x) * rt.pivot.x,
                  rt.anchorMin.y + (rt.anchorMax.y - rt.anchorMin.y) * rt.pivot.y};
    return {parent.x + parent.width * at.x + rt.anchoredPosition.x,
            parent.y + parent.height * at.y + rt.anchoredPosition.y};
}

// Local space of the object to the root canvas's space.
Mat4 ToCanvas(GameObject& object) {
    if (RootCanvasOn(object)) return Mat4::Identity();
    Transform* parent = object.transform().parent();
    // The parent's matrix goes on the left so that the local one applies first; the recursion
    // stops at the root canvas, whose space is the target.
    const Mat4 local = UiLocalMatrix(object, ParentRectOf(object));
    return parent ? ToCanvas(parent->gameObject()) * local : local;
}

}  // namespace

Rect RectTransform::rect() const {
    if (Canvas* canvas = RootCanvasOn(gameObject())) return canvas->rect();
    return rectIn(parentRect());
}

Rect RectTransform::rectIn(const Rect& parent) const {
    // In a parent 400 wide, anchors 0 and 1 with sizeDelta.x -40 give a width of 360, and pivot
    // 0.5 puts x at -180.
    const Vec2 size{parent.width * (anchorMax.x - anchorMin.x) + sizeDelta.x,
                    parent.height * (anchorMax.y - anchorMin.y) + sizeDelta.y};
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

void RectTransform::SetSize(Vec2 size) {
    const Rect parent = parentRect();
    sizeDelta = {size.x - parent.width * (anchorMax.x - anchorMin.x),
                 size.y - parent.height * (anchorMax.y - anchorMin.y)};
}

void RectTransform::SetAnchors(Vec2 min, Vec2 max) {
    // The size must be read before the anchors change, because it depends on them.
    // anchoredPosition is left alone, so the element may move.
    const Vec2 keep = size();
    anchorMin = min;
    anchorMax = max;
    SetSize(keep);
}

Rect RectTransform::parentRect() const {
    return ParentRectOf(gameObject());
}

Vec2 RectTransform::localPivotPosition() const {
    return PivotPositionIn(*this, parentRect());
}

Mat4 RectTransform::localToCanvasMatrix() const {
    return ToCanvas(gameObject());
}

Mat4 RectTransform::localToScreenMatrix() const {
    Canvas* canvas = rootCanvas();
    const Mat4 toCanvas = localToCanvasMatrix();
    return canvas ? canvas->canvasToScreenMatrix() * toCanvas : toCanvas;
}

std::array<Vec2, 4> RectTransform::GetScreenCorners() const {
    const Mat4 m = localToScreenMatrix();
    const Rect r = rect();
    return {m.MultiplyPoint({r.x, r.y, 0}).xy(), m.MultiplyPoint({r.x, r.yMax(), 0}).xy(),
            m.MultiplyPoint({r.xMax(), r.yMax(), 0}).xy(),
            m.MultiplyPoint({r.xMax(), r.y, 0}).xy()};
}

Rect RectTransform::screenRect() const {
    const auto corners = GetScreenCorners();
    Vec2 lo = corners[0], hi = corners[0];
    for (Vec2 c : corners) {
        lo = {std::min(lo.x, c.x), std::min(lo.y, c.y)};
        hi = {std::max(hi.x, c.x), std::max(hi.y, c.y)};
    }
    return Rect::MinMax(lo, hi);
}

bool RectTransform::ScreenToLocalPoint(Vec2 screen, Vec2& local) const {
    const Mat4 m = localToScreenMatrix();
    // The determinant of the x and y part is near zero when a scale on the way up is zero; no
    // inverse exists then, and local is left unwritten.
    const float det = m.m[0][0] * m.m[1][1] - m.m[1][0] * m.m[0][1];
    if (std::fabs(det) < 1e-12f) return false;
    local = m.AffineInverse().MultiplyPoint({screen.x, screen.y, 0}).xy();
    return true;
}

bool RectTransform::ContainsScreenPoint(Vec2 screen) const {
    Vec2 local;
    return ScreenToLocalPoint(screen, local) && rect().Contains(local);
}

Canvas* RectTransform::rootCanvas() const {
    Canvas* found = nullptr;
    // The walk goes on past nested canvases, so the last one found is the topmost.
    for (const Transform* t = &transform(); t; t = t->parent())
        if (Canvas* c = t->gameObject().GetComponent<Canvas>()) found = c;
    return found;
}

Vec3 RectTransform::SyncTransform(const Rect& parent) {
    Transform& t = transform();
    // If x was last written as 50 and a tween set it to 60, anchoredPosition.x grows by 10 and the
    // element stays where the tween put it. On the first call written_ is empty, so the
    // Transform's x and y are replaced by the anchored position.
    Vec3 local = t.localPosition();
    // Something moved the Transform since we last placed it: that move is a move of the
    // anchored position.
    if (written_ && (local.x != written_->x || local.y != written_->y))
        anchoredPosition += Vec2{local.x - written_->x, local.y - written_->y};
    const Vec2 at = PivotPositionIn(*this, parent);
    // Writes only on a real change, and keeps z, which the anchors do not govern.
    if (local.x != at.x || local.y != at.y) {
        local = {at.x, at.y, local.z};
        t.SetLocalPosition(local);
    }
    // Remembering this position lets the next call tell outside moves from its own placement, such
    // as one caused by a resized parent.
    written_ = at;
    return local;
}

RectTransform& RectTransformOf(GameObject& object) {
    if (auto* rt = object.GetComponent<RectTransform>()) return *rt;
    return *object.AddComponent<RectTransform>();
}

Mat4 UiLocalMatrix(GameObject& object, const Rect& parentRect) {
    Transform& t = object.transform();
    Vec3 position = t.localPosition();
    if (auto* rt = object.GetComponent<RectTransform>()) {
        // A root canvas keeps its Transform's position, as does an object without a RectTransform.
        if (!RootCanvasOn(object)) position = rt->SyncTransform(parentRect);
    }
    return Mat4::TRS(position, t.localRotation(), t.localScale());
}

void RectTransform::Bind(ClassBuilder<RectTransform>& c) {
    c.Field("anchorMin", &RectTransform::anchorMin)
        .Field("anchorMax", &RectTransform::anchorMax)
        .Field("pivot", &RectTransform::pivot)
        .Field("anchoredPosition", &RectTransform::anchoredPosition)
        .Field("sizeDelta", &RectTransform::sizeDelta);
}

}  // namespace engine

ENGINE_REGISTER(engine::RectTransform)
