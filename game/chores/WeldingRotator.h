#pragma once

#include "engine/assets/registry.h"
#include "engine/assets/scene_event.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween.h"

// The welder's head at one weld: it turns onto the seam, the weld glows (with its sparks and
// crackle, children of the glow) for the hold, then it turns back. A cycle lasts two turns
// and the hold; RunFullAnimationCycle plays some and says when they are done. Each weld gives
// one soft haptic pulse as the glow lights.
class WeldingRotator : public engine::Component {
    ENGINE_COMPONENT(WeldingRotator, "WeldingRotator")

    static constexpr float kTurnDegrees = -7;

    float _rotationDuration = 0.5f;
    float _holdDuration = 1;
    engine::Ease _easeType = engine::Ease::InOutSine;
    engine::Ref<engine::GameObject> _targetObject;  // the weld glow, shown during the hold
    engine::SceneEvent OnAnimationComplete;

    // Plays the weld `cycles` times, then raises OnAnimationComplete. A weld still running is
    // stopped where it is first (and raises nothing).
    void RunFullAnimationCycle(int cycles);
    bool IsWelding() const { return sequence_.IsActive(); }
    float CycleSeconds() const { return 2 * _rotationDuration + _holdDuration; }

    void OnDisable() override;

  private:
    void ShowGlow(bool on);
    engine::Sequence sequence_;
};
