#pragma once

#include <string>
#include <vector>

#include "engine/assets/registry.h"
#include "engine/assets/scene_event.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/object.h"
#include "engine/math/vec.h"
#include "game/flow/Task.h"

namespace engine {
class AudioSource;
}
class WeldingRotator;

namespace Quillmoth::Tidyvale::ModernHouseLawn {

// Welding the new bars on: the welder slides in and the player drags it to the first weld
// point (it rides a unit above the finger). Once its tip is near, it welds there and then
// travels to every other weld point by itself, welding at each (WeldingRotator; its
// OnAnimationComplete is wired to FinalAction). After the last weld it leaves and the crack
// plate is fitted with the fit-in swing, which ends the chore.
//
// machineMoverPoints (where the welder stands at each weld) and handHoldingPoints (where the
// hint hand shows the first one) are checked when the chore starts: with either empty there is
// nowhere to weld, which is reported naming the stage and the chore, and the welder leaves at
// once so the stage still ends.
class WeldingIronBar : public Task {
    ENGINE_COMPONENT(WeldingIronBar, "Quillmoth::Tidyvale::ModernHouseLawn::WeldingIronBar")

    static constexpr float kSlideFrom = -20;  // the welder comes from the left
    static constexpr float kSlideSeconds = 0.5f;
    static constexpr float kLeaveSeconds = 1;
    static constexpr float kReachDistance = 4;  // the tip this near the point: it takes over
    static constexpr float kAboveFinger = 1;    // the welder rides this far above the finger
    static constexpr float kNextPointDelay = 0.15f;

    engine::Ref<engine::GameObject> weldingMachine;
    engine::Ref<engine::GameObject> handHolding;
    std::vector<engine::Ref<engine::GameObject>> handHoldingPoints;
    std::vector<engine::Ref<engine::GameObject>> machineMoverPoints;
    engine::SceneEvent onStageStarted;
    engine::SceneEvent onStageCompleted;
    float _moveDuration = 0.5f;
    engine::Ref<WeldingRotator> _childRotator;  // the welder's head; its position is the tip
    engine::Ref<engine::AudioSource> breakingBonetSfx;
    engine::AudioClipPtr tapesOut;
    engine::Ref<engine::GameObject> crackPart;
    engine::Vec3 _mousePosition;
    int currentPoint = 0;
    float distance = 0;
    bool isMovable = false;

    void StartTask(Stage* stage) override;
    void Update() override;
    // Sends the welder to the weld point now targeted; it welds when it gets there.
    void MoveParentToTarget();
    // One weld has ended: on to the next point, or away when it was the last.
    void FinalAction();

    // Drag the welder from where it is to the first weld point; wait while it welds.
    PlayHint Hint() const override;

  private:
    int WeldCount() const { return static_cast<int>(machineMoverPoints.size()); }
    engine::Vec3 TipOffset() const;
    void Arrived();
    void Leave();
    void Finish();
    bool finished_ = false;
    bool leaving_ = false;
};

}  // namespace Quillmoth::Tidyvale::ModernHouseLawn
