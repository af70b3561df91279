/*
 * Does the geometry of orthographic framings: the world rectangle one shows, and the nearest
 * framing that stays inside a piece of art. Both are pure calculations on their arguments, with
 * aspect as width divided by height.
 */
#include "game/flow/CameraView.h"

#include <algorithm>

engine::Rect CameraView::ViewRect(const Framing& framing, float aspect) {
    const float halfHeight = framing.size, halfWidth = framing.size * aspect;
    return {framing.position.x - halfWidth, framing.position.y - halfHeight, 2 * halfWidth,
            2 * halfHeight};
}

CameraView::Framing CameraView::CoverArt(const Framing& wanted, float aspect,
                                         const engine::Rect& art) {
    if (art.empty() || aspect <= 0) return wanted;
    Framing fitted = wanted;
    // With aspect 2, art 20 wide and 8 high and a wanted size of 5, the limits are 5, 4 and 20 / 4
    // = 5, so the size becomes 4. Shrinking must come first: a view larger than the art would put
    // the low bounds below above the high ones, which std::clamp forbids.
    fitted.size = std::min({wanted.size, art.height / 2, art.width / (2 * aspect)});
    const float halfWidth = fitted.size * aspect, halfHeight = fitted.size;
    // Within the art, the nearest centre to the wanted one.
    fitted.position.x = std::clamp(wanted.position.x, art.x + halfWidth, art.xMax() - halfWidth);
    // In that example the view is as high as the art, so y has a single possible value. z is kept
    // from the wanted framing.
    fitted.position.y = std::clamp(wanted.position.y, art.y + halfHeight, art.yMax() - halfHeight);
    return fitted;
}

void CameraView::Bind(engine::ClassBuilder<CameraView>& c) {
    c.Field("cameraMobilePosition", &CameraView::cameraMobilePosition)
        .Field("cameraMobileSize", &CameraView::cameraMobileSize)
        .Field("cameraTabletPosition", &CameraView::cameraTabletPosition)
        .Field("cameraTabletSize", &CameraView::cameraTabletSize)
        .Field("onViewStart", &CameraView::onViewStart)
        .Field("onViewSet", &CameraView::onViewSet);
}

ENGINE_REGISTER(CameraView)
