/*
 * Lays out and visits a canvas's tree in one recursive pass from the root down. Walk finds a
 * child's rectangle and matrix, Place adds its groups and mask, and Descend calls the visitor,
 * lets a grid position the children and then walks them. Each child starts from a copy of its
 * parent's UiNode, so what it adds reaches its own subtree but not its siblings.
 */
#include "engine/ui/canvas_walk.h"

#include <cmath>
#include <vector>

#include "engine/core/transform.h"
#include "engine/ui/aspect_ratio_fitter.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/content_size_fitter.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/rect_mask_2d.h"
#include "engine/ui/rect_transform.h"

namespace engine {

namespace {

template <typename T>
T* EnabledComponent(const GameObject& object) {
    T* c = object.GetComponent<T>();
    return c && c->enabled() ? c : nullptr;
}

struct Walker {
    const std::function<void(const UiNode&)>& visit;

    void Walk(GameObject& object, const Rect& parentRect, const Mat4& parentToScreen,
              const UiNode& inherited) {
        if (!object.activeInHierarchy()) return;
        UiNode node = inherited;
        node.object = &object;
        node.rectTransform = object.GetComponent<RectTransform>();
        if (node.rectTransform) {
            // Both fitters must run before rectIn, which reads the sizes they write. The content
            // fitter comes second, so its size stands on an axis that both of them set.
            if (auto* fitter = EnabledComponent<AspectRatioFitter>(object))
                fitter->Fit(*node.rectTransform, parentRect);
            if (auto* fitter = EnabledComponent<ContentSizeFitter>(object))
                fitter->Fit(*node.rectTransform, parentRect);
            node.rect = node.rectTransform->rectIn(parentRect);
        } else {
            node.rect = {};
        }
        node.localToScreen = parentToScreen * UiLocalMatrix(object, parentRect);
        Place(node);
        Descend(node);
    }

    // What every node adds to what it inherits: its canvas groups and its mask.
    void Place(UiNode& node) {
        const CanvasGroup::Effect effect = CanvasGroup::Combine(
            *node.object, {node.alpha, node.interactable, node.blocksRaycasts});
        node.alpha = effect.alpha;
        node.interactable = effect.interactable;
        node.blocksRaycasts = effect.blocksRaycasts;
        if (EnabledComponent<RectMask2D>(*node.object)) {
            // This happens before the node is visited, so a mask clips its own element as well as
            // those below. A nested mask is intersected with the outer one and cannot widen it.
            const Rect own = TransformedBounds(node.localToScreen, node.rect);
            node.clip = node.clipped ? node.clip.Intersect(own) : own;
            node.clipped = true;
        }
    }

    void Descend(const UiNode& node) {
        visit(node);
        if (auto* grid = EnabledComponent<GridLayoutGroup>(*node.object))
            grid->LayoutChildren(node.rect);
        // A snapshot: drawing code must not change the tree, but layout code may.
        const std::vector<Transform*> children = node.object->transform().children();
        for (Transform* child : children)
            Walk(child->gameObject(), node.rect, node.localToScreen, node);
    }
};

}  // namespace

void WalkCanvas(Canvas& canvas, const std::function<void(const UiNode&)>& visit) {
    GameObject& root = canvas.gameObject();
    if (!root.activeInHierarchy()) return;
    Walker walker{visit};
    UiNode node;
    // The root takes its rectangle and matrix from the canvas, not from its own RectTransform, so
    // it enters at Place and skips Walk with its fitters.
    node.object = &root;
    node.rectTransform = root.GetComponent<RectTransform>();
    node.rect = canvas.rect();
    node.localToScreen = canvas.canvasToScreenMatrix();
    walker.Place(node);
    walker.Descend(node);
}

bool ScreenToNodeLocal(const UiNode& node, Vec2 screen, Vec2& local) {
    const Mat4& m = node.localToScreen;
    // Determinant of the x and y part of the matrix. It is near zero when an axis is scaled to
    // nothing, and then no inverse exists and local is left as it was.
    const float det = m.m[0][0] * m.m[1][1] - m.m[1][0] * m.m[0][1];
    if (std::fabs(det) < 1e-12f) return false;
    local = m.AffineInverse().MultiplyPoint({screen.x, screen.y, 0}).xy();
    return true;
}

}  // namespace engine
