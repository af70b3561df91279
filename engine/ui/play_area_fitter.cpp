/*
 * Stretches a RectTransform over its parent and offsets the edges to match the screen's play area,
 * converted into the parent's own space.
 */
#include "engine/ui/play_area_fitter.h"

#include "engine/device/device.h"
#include "engine/ui/rect.h"
#include "engine/ui/rect_transform.h"

namespace engine {

void PlayAreaFitter::Fit(RectTransform& rt, const Rect& parent, const Mat4& parentToScreen) {
    const Rect area = TransformedBounds(parentToScreen.AffineInverse(), Screen::playArea());
    // Stretched over the parent, with the edges moved in to the play area's.
    const Vec2 offsetMin = area.min() - parent.min();
    const Vec2 offsetMax = area.max() - parent.max();
    rt.anchorMin = {0, 0};
    rt.anchorMax = {1, 1};
    // With only the bottom edge raised by 100 and a pivot of 0.5, sizeDelta.y is -100 and
    // anchoredPosition.y is 100 - 50 = 50.
    rt.sizeDelta = offsetMax - offsetMin;
    rt.anchoredPosition =
        offsetMin + Vec2{rt.sizeDelta.x * rt.pivot.x, rt.sizeDelta.y * rt.pivot.y};
}

void PlayAreaFitter::Bind(ClassBuilder<PlayAreaFitter>&) {}

}  // namespace engine

ENGINE_REGISTER(engine::PlayAreaFitter)
