#pragma once

#include "engine/assets/registry.h"
#include "engine/assets/scene_event.h"
#include "engine/core/component.h"
#include "engine/math/vec.h"
#include "engine/ui/rect.h"

// One camera framing of a task, with its phone and tablet values.
class CameraView : public engine::Component {
    ENGINE_COMPONENT(CameraView, "CameraView")

    // Where an orthographic camera looks and half the height it shows.
    struct Framing {
        engine::Vec3 position;
        float size = 5;
    };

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
    Framing For(bool tablet) const { return {Position(tablet), Size(tablet)}; }

    // The world rectangle a framing shows on a screen of this width-to-height ratio.
    static engine::Rect ViewRect(const Framing& framing, float aspect);
    // The framing nearest to `wanted` that shows nothing beyond `art`: moved in, and made
    // smaller only when the art is too small for it. Stage authors use it to fix a framing
    // that shows the art's edges on some screen.
    static Framing CoverArt(const Framing& wanted, float aspect, const engine::Rect& art);
};
