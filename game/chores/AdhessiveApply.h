#pragma once

#include "engine/assets/registry.h"
#include "engine/assets/scene_event.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/object.h"
#include "game/flow/Task.h"
#include "game/items/ItemRemovalUtility.h"

namespace engine {
class GameObject;
}

// A cracked strip of a frame is swapped and sealed: a tap on it and it wobbles, sinks and flies
// off to the left, fading; the new strip flies in and settles; then a tube of sealant slides
// in, takes its working pose and runs along the seam, laying a bead of sealant behind its nozzle
// (the liquid mask travels with the tube and uncovers the bead), and leaves.
//
// The whole sequence runs once: a second tap changes nothing, and the end is reported once.
class AdhessiveApply : public Task {
    ENGINE_COMPONENT(AdhessiveApply, "AdhessiveApply")

  public:
    // The old strip goes down 2 units, wobbling, then 10 units to the left, fading from 1 s.
    static constexpr CoverMoveShape kOldPieceOut{.name = "old piece out",
                                                 .sideDistance = -10,
                                                 .dip = 2,
                                                 .toDipSeconds = 1,
                                                 .finalSeconds = 0.55f,
                                                 .wobbleSeconds = 0.1f,
                                                 .arrivingScale = 1,
                                                 .leavesLow = true,
                                                 .fadeOutAt = 1};
    // The new strip comes 10 units from the right, passing 3 units below its place.
    static constexpr CoverMoveShape kNewPieceIn{.name = "new piece in",
                                                .sideDistance = 10,
                                                .dip = 3,
                                                .finalSeconds = 0.5f,
                                                .wobbleSeconds = 0.1f};
    static constexpr float kTubeDelay = 1.25f;  // from the old strip's exit to the tube
    static constexpr float kTubeFrom = 20;      // the tube slides in from this far right
    static constexpr float kTubeInSeconds = 1;
    static constexpr float kPoseSeconds = 0.5f;
    static constexpr float kSealEndX = 3.4f;  // local x where the bead ends
    static constexpr float kSealSeconds = 2;
    static constexpr float kTubeAwayX = 10.4f;
    static constexpr float kTubeAwaySeconds = 0.5f;

    engine::Ref<engine::AudioSource> bumperSfx;
    engine::AudioClipPtr itemOut, tapPlace, squeezTube;
    engine::Ref<engine::GameObject> oldpiece;
    engine::Ref<engine::GameObject> newPiece;
    engine::Ref<engine::GameObject> adhessiveTube;
    engine::Ref<engine::GameObject> initialPoint;  // the tube's working pose (a sibling of it)
    engine::Ref<engine::GameObject> liquidMask;    // uncovers the bead; rides on the tube
    engine::Ref<engine::GameObject> waterParticles;
    engine::SceneEvent onStageCompleted;
    engine::SceneEvent onStageStarted;

    void StartTask(Stage* stage) override;
    // The player tapped the cracked strip: the swap and the sealing. Once.
    void RemoveCoverAndPlace();

    // Tap the cracked strip while it waits; wait while the sequence plays.
    PlayHint Hint() const override;

  private:
    enum class Phase { Idle, WaitingForTap, Swapping, Sealing, Done };

    void OldPieceGone();
    void BringTube();
    void PoseTube();
    void Seal();
    void Finish();

    Phase phase_ = Phase::Idle;
};
