#include "game/flow/CameraView.h"

void CameraView::Bind(engine::ClassBuilder<CameraView>& c) {
    c.Field("cameraMobilePosition", &CameraView::cameraMobilePosition)
        .Field("cameraMobileSize", &CameraView::cameraMobileSize)
        .Field("cameraTabletPosition", &CameraView::cameraTabletPosition)
        .Field("cameraTabletSize", &CameraView::cameraTabletSize)
        .Field("onViewStart", &CameraView::onViewStart)
        .Field("onViewSet", &CameraView::onViewSet);
}

ENGINE_REGISTER(CameraView)
