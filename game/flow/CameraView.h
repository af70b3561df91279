#pragma once

#include "engine/assets/registry.h"
#include "engine/assets/scene_event.h"
#include "engine/core/component.h"
#include "engine/math/vec.h"

// One camera framing of a task, with its phone and tablet values.
class CameraView : public engine::Component {
    ENGINE_COMPONENT(CameraView, "CameraView")

    engine::Vec3 cameraMobilePosition{0, 0, -10};
    float cameraMobileSize = 5;
    engine::Vec3 cameraTabletPosition{0, 0, -10};
    float cameraTabletSize = 5;
    engine::SceneEvent onViewStart;  // the framing starts
    engine::SceneEvent onViewSet;    // the main camera has arrived

    engine::Vec3 Position(bool tablet) const {
        return tablet ? cameraTabletPosition : cameraMobilePosition;
    }
    float Size(bool tablet) const { return tablet ? cameraTabletSize : cameraMobileSize; }
};
