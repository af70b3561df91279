/*
 * Turns a ratio and a parent rectangle into a centred size and writes it over the RectTransform's
 * anchors, pivot, position and sizeDelta. The canvas walk calls Fit just before it reads the
 * rectangle, so the result holds in the same pass.
 */
#include "engine/ui/aspect_ratio_fitter.h"

#include "engine/core/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace engine {

float AspectRatioFitter::Ratio() const {
    if (aspectRatio > 0) return aspectRatio;
    const Image* image = gameObject().GetComponent<Image>();
    if (!image || !image->sprite) return 0;
    const Vec2 size = image->sprite->size();
    return size.y > 0 ? size.x / size.y : 0;
}

void AspectRatioFitter::Fit(RectTransform& rt, const Rect& parent) {
    const float ratio = Ratio();
    if (ratio <= 0 || parent.width <= 0 || parent.height <= 0) return;
    // Fit: the side that is short for the ratio decides; envelope: the long one.
    const bool parentWider = parent.width / parent.height > ratio;
    // The comparison flips the choice for EnvelopeParent. A 200 x 100 parent with ratio 1 is the
    // wider one: FitInParent goes by height and gives 100 x 100, EnvelopeParent goes by width and
    // gives 200 x 200.
    const bool byHeight = (aspectMode == AspectMode::FitInParent) == parentWider;
    const Vec2 size = byHeight ? Vec2{parent.height * ratio, parent.height}
                               : Vec2{parent.width, parent.width / ratio};
    rt.anchorMin = {0.5f, 0.5f};
    rt.anchorMax = {0.5f, 0.5f};
    rt.pivot = {0.5f, 0.5f};
    rt.anchoredPosition = {};
    rt.sizeDelta = size;
}

void AspectRatioFitter::Bind(ClassBuilder<AspectRatioFitter>& c) {
    c.Field("aspectMode", &AspectRatioFitter::aspectMode)
        .Field("aspectRatio", &AspectRatioFitter::aspectRatio);
}

}  // namespace engine

ENGINE_REGISTER(engine::AspectRatioFitter)
