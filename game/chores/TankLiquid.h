#pragma once

#include "engine/assets/registry.h"
#include "engine/assets/scene_event.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/object.h"
#include "engine/math/vec.h"
#include "game/flow/Task.h"

namespace engine {
class AudioSource;
class Transform;
}  // namespace engine

// The commode's flush: the cleaner container swings over the tank and pours (the water boils,
// acid drips), the water sinks and the dirt whirls down the drain; then a tap fits the tank's
// and the seat's new covers.
class TankLiquid : public Task {
    ENGINE_COMPONENT(TankLiquid, "TankLiquid")

    engine::Ref<engine::GameObject> pointA, pointB;  // the two pouring positions
    float moveDuration = 1;
    float rotateDuration = 0.5f;
    engine::SceneEvent onFinished;
    engine::Ref<engine::GameObject> liquidDrain;  // the container
    engine::Ref<engine::GameObject> waterBoiling, acidDripping;
    engine::Ref<engine::GameObject> waterInTank;
    engine::Ref<engine::GameObject> dirt, dirt2;  // dirt fades; dirt2 is the whirl
    engine::Ref<engine::GameObject> tankCover, commodeCover;
    engine::Ref<engine::AudioSource> bumperSfx;
    engine::AudioClipPtr itemOut, tapPlace;
    engine::Ref<engine::GameObject> placeHandHolding;  // the tap hint for the covers

    static constexpr float kStartDelay = 0.1f;
    static constexpr float kTurn = -70;  // degrees, about the screen's axis
    static constexpr float kSinkSeconds = 2;
    static constexpr engine::Vec3 kSunkWater{0, -2.5f, 0};
    static constexpr float kWhirlTurnSeconds = 0.2f;
    static constexpr float kWhirlShrinkSeconds = 1;
    static constexpr float kSecondCoverDelay = 0.25f;
    static constexpr float kSparklesAfter = 2;
    static constexpr float kFinishedAfterSparkles = 1;

    // The pour's length with these durations: a third of a move, the turn, two moves, half a
    // move and the turn back.
    float PourSeconds() const { return moveDuration * (1.f / 3 + 2 + 0.5f) + 2 * rotateDuration; }

    void StartTask(Stage* stage) override;
    // Fits both covers and ends the chore. Only once the water has gone (the hint shows).
    void PlaceCovers();
    // Tap the hint once it shows; busy while it pours and drains.
    PlayHint Hint() const override;
    bool coversReady() const { return coversReady_; }

  private:
    void Pour();
    void FinalEffects();

    bool hasStarted = false;
    bool coversReady_ = false;
    bool coversPlaced_ = false;
    engine::Vec3 originalPosition, originalAngles;
};
