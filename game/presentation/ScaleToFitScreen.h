#pragma once

#include "engine/assets/registry.h"
#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "engine/math/vec.h"

// Stretches a background sprite over the whole screen the main camera sees, one frame after
// it appears (once the camera has its size). Without isScaleSet it doubles the sprite.
class ScaleToFitScreen : public engine::Component {
    ENGINE_COMPONENT(ScaleToFitScreen, "ScaleToFitScreen")

    bool isScaleSet = true;

    void OnEnable() override;
    // The scale that makes a sprite of spriteSize cover a screen of screenPixels under an
    // orthographic camera of this size.
    static engine::Vec3 FitScale(float orthographicSize, engine::Vec2 screenPixels,
                                 engine::Vec2 spriteSize);

  private:
    engine::Routine FitNextFrame();
};
