#pragma once

#include "engine/assets/registry.h"
#include "engine/core/component.h"
#include "engine/math/vec.h"

namespace Quillmoth::Tidyvale::ModernHouseBath {

// Pulls a rooted thing out (a plant from its pot): it wiggles for half a second, then slides
// pullOutDistance along pullOutDirection at pullOutSpeed and is switched off. The direction is
// in the screen's plane (straight up unless the scene says otherwise): a pull along the
// camera's axis would move the thing without anyone seeing it go.
class TreeRemoval : public engine::Component {
    ENGINE_COMPONENT(TreeRemoval, "Quillmoth::Tidyvale::ModernHouseBath::TreeRemoval")
    static constexpr float kWiggleSeconds = 0.5f;

    float rotationAngle = 15;  // degrees
    float rotationSpeed = 2;   // radians a second, fed to the sine
    float pullOutDistance = 5;
    float pullOutSpeed = 2;
    engine::Vec3 pullOutDirection{0, 1, 0};
    bool isAnimating = false;

    // Bound in the scene; ignored while the thing is already on its way.
    void StartAnimation();
    void Update() override;

  private:
    enum class Phase { Idle, Wiggle, Pull };
    Phase phase_ = Phase::Idle;
    float t_ = 0;
    engine::Vec3 start_, target_;
    float pullSeconds_ = 0;
};

}  // namespace Quillmoth::Tidyvale::ModernHouseBath
