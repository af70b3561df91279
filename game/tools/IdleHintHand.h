#pragma once

#include <vector>

#include "engine/assets/registry.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/vec.h"
#include "game/flow/Task.h"

// Shows a player who has stopped what to do next. After a few seconds without a touch, a hand
// plays the running task's own hint (the one the autoplay bot follows, so it always points at
// what is really left): it taps where a tap is wanted, with a ring where the finger lands, and
// presses and sweeps where the finger should hold or rub. The first touch hides it; a chore
// busy playing something out, or an open panel, shows nothing.
//
// One in the gameplay scene serves every stage: no chore has to place a hand of its own.
class IdleHintHand : public engine::Component {
    ENGINE_COMPONENT(IdleHintHand, "IdleHintHand")

    engine::Ref<engine::GameObject> hand;  // a sprite with the fingertip at its pivot
    engine::Ref<engine::GameObject> ring;  // a sprite grown and faded under a tap or a hold
    float maxInactivityTime = 5;           // seconds without a touch before the hand shows
    float handScreenShare = 0.1f;          // the hand's height as a share of the view's
    float sweepSpeed = 5;                  // world units a second along a rub
    // The task whose hint is played; empty: the running task of the live stage.
    engine::Ref<Task> task;

    void Update() override;
    void OnDisable() override;

    bool shown() const { return shown_; }

  private:
    // The hint of the task that is running now; Wait when none is.
    Task::PlayHint CurrentHint() const;
    // Takes the hint the hand plays until the next cycle.
    bool TakeGesture();
    void Pose(float t);
    void Hide();

    float timeElapsed_ = 0;
    bool shown_ = false;
    float cycleTime_ = 0;
    // The gesture of this cycle: where the finger goes (one point for a tap or a hold) and
    // the seconds it is down.
    std::vector<engine::Vec3> points_;
    float downSeconds_ = 0;
    bool tap_ = false;
};
