#pragma once

#include <functional>

#include "engine/assets/registry.h"
#include "engine/assets/scene_event.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/object.h"
#include "engine/render/sprite.h"
#include "engine/tween/tween.h"
#include "game/flow/Task.h"

namespace engine {
class AudioSource;
class GameObject;
}  // namespace engine

// A leaking pipe under the floor hatch. The wrench comes in by itself, grips the pipe and
// turns it loose (the pipe slides aside); the player taps the broken part, which flies out and
// comes back renewed; the wrench turns the pipe tight again and leaves; the player taps the
// water, and the suction pipe comes in and drains it. Each tap is taken once.
class PipeRemoval : public Task {
    ENGINE_COMPONENT(PipeRemoval, "PipeRemoval")

  public:
    engine::Ref<engine::GameObject> pipeSlide;   // the pipe section that slides with the wrench
    engine::Ref<engine::GameObject> wrench;      // rests at its local origin on the pipe
    engine::Ref<engine::GameObject> wrenchPart;  // the jaw, closed by moving it up
    engine::Ref<engine::GameObject> brokenPart;  // carries a sprite renderer
    engine::Ref<engine::GameObject>
        partStroke;  // hint on the broken part; its tap: RemoveBrokenPart
    engine::Ref<engine::GameObject> waterPart;     // the leak at the broken part
    engine::Ref<engine::GameObject> waterStroke;   // hint on the water; its tap: WaterRemoval
    engine::Ref<engine::GameObject> waterAnim;     // the standing water
    engine::Ref<engine::GameObject> sunctionPipe;  // its first child is the suction effect
    engine::Ref<engine::AudioSource> _audioSource;
    engine::AudioClipPtr exitAudio;
    engine::AudioClipPtr placeAudio;
    engine::AudioClipPtr wrenchAudio;
    engine::SpritePtr newPartSprite;
    engine::SceneEvent onStageStarted;
    engine::SceneEvent onStageCompleted;

    static constexpr float kGripDelay = 0.25f;
    static constexpr float kWrenchInSeconds = 0.5f;
    static constexpr float kJawSeconds = 0.75f;
    static constexpr float kTurnSeconds = 1.5f;
    static constexpr float kTurnDistance = 2;   // the pipe slides this far each way
    static constexpr float kWobbleDegrees = 3;  // the wrench rocks as it turns
    static constexpr float kWobbleSeconds = 0.1f;
    static constexpr float kWrenchAwaySeconds = 1;
    static constexpr float kPipeInSeconds = 0.5f;
    static constexpr float kDrainSeconds = 2;
    static constexpr float kPipeAwaySeconds = 1;

    void StartTask(Stage* stage) override;
    // The broken part was tapped: it is swapped for a new one and the pipe tightened.
    void RemoveBrokenPart();
    // The water was tapped: the suction pipe drains it and the chore ends.
    void WaterRemoval();

    // Tap the part, then the water; wait while the tools work.
    PlayHint Hint() const override;

    enum class Phase { Idle, Loosening, WaitingForPart, Renewing, WaitingForWater, Draining, Done };
    Phase phase() const { return phase_; }

  private:
    void MoveWrench();
    void Loosened();
    void PartRenewed();
    void RemoveWater();
    // The wrench rocks and turns the pipe `distance` along; `arrived` runs when it is there.
    void Turn(float degrees, float distance, std::function<void()> arrived);
    void StopWobble();
    void PlayWrench(bool on) const;
    void Show(const engine::Ref<engine::GameObject>& object, bool on) const;
    void SetProgress(float fraction) const;

    Phase phase_ = Phase::Idle;
    engine::Tween wobble_;
};
