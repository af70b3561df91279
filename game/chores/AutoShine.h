#pragma once

#include "engine/assets/registry.h"
#include "engine/assets/scene_event.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/object.h"
#include "engine/math/vec.h"
#include "game/flow/Task.h"
#include "game/items/ItemRemovalUtility.h"

namespace engine {
class AudioSource;
}

// The sink's old drain: a tap on it lifts it out with a wobble and sends it off to the left as
// it fades; the new drain swings in from the right, rises past its place and settles, and the
// chore is done 1.25 s later. The drain's tap target calls RemoveScratch with the drain.
class AutoShine : public Task {
    ENGINE_COMPONENT(AutoShine, "AutoShine")

    static constexpr float kDoneAfter = 1.25f;

    engine::SceneEvent onStageStarted;
    engine::SceneEvent onStageCompleted;
    engine::Ref<engine::GameObject> sinkHole;     // the old drain
    engine::Ref<engine::GameObject> newSinkHole;  // its replacement, waiting
    engine::Ref<engine::AudioSource> bumperSfx;
    engine::AudioClipPtr itemOut;   // a part on its way
    engine::AudioClipPtr tapPlace;  // a part wobbling in its place
    // Where the last placement rests, passes and comes from.
    engine::Vec3 initPos, midPos, finalPos;

    // The old drain lifts up and out, then fades.
    static constexpr CoverMoveShape kLiftOut{.name = "drain out",
                                             .sideDistance = -10,
                                             .dip = -1.5f,
                                             .toDipSeconds = 1,
                                             .finalSeconds = 0.55f,
                                             .wobbleSeconds = 0.1f,
                                             .arrivingScale = 1,
                                             .leavesLow = true,
                                             .fadeOutAt = 1};
    // The new one swings in from the right, above its place, and settles.
    static constexpr CoverMoveShape kSetIn{.name = "drain in",
                                           .sideDistance = 10,
                                           .dip = -3,
                                           .finalSeconds = 0.5f,
                                           .wobbleSeconds = 0.1f};

    void StartTask(Stage* stage) override;
    // The drain was tapped: out with it, in with the new one. Once: a second tap is ignored.
    void RemoveScratch(engine::GameObject* otherObj);

    // Tap the old drain.
    PlayHint Hint() const override;

  private:
    void PlaceNewDrain();
    bool removing_ = false;
    bool finished_ = false;
};
