/*
 * Solves for the sizeDelta that brings a rectangle to its grid's preferred size; without an
 * enabled GridLayoutGroup on the same object nothing changes.
 */
#include "engine/ui/content_size_fitter.h"

#include "engine/ui/grid_layout_group.h"
#include "engine/ui/rect_transform.h"

namespace engine {

void ContentSizeFitter::Fit(RectTransform& rt, const Rect& parent) {
    auto* grid = gameObject().GetComponent<GridLayoutGroup>();
    if (!grid || !grid->enabled()) return;
    // Width first: flexible grids find their rows from the width they get.
    if (horizontalFit == FitMode::PreferredSize) {
        const float width = grid->PreferredSize(rt.rectIn(parent).width).x;
        // Anchors that are apart already give a share of the parent, so sizeDelta holds the
        // difference: a preferred width of 300 in a parent of 400 with anchors 0 and 1 gives -100.
        rt.sizeDelta.x = width - parent.width * (rt.anchorMax.x - rt.anchorMin.x);
    }
    if (verticalFit == FitMode::PreferredSize) {
        const float height = grid->PreferredSize(rt.rectIn(parent).width).y;
        rt.sizeDelta.y = height - parent.height * (rt.anchorMax.y - rt.anchorMin.y);
    }
}

void ContentSizeFitter::Bind(ClassBuilder<ContentSizeFitter>& c) {
    c.Field("horizontalFit", &ContentSizeFitter::horizontalFit)
        .Field("verticalFit", &ContentSizeFitter::verticalFit);
}

}  // namespace engine

ENGINE_REGISTER(engine::ContentSizeFitter)
