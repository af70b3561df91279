#pragma once

#include "engine/assets/registry.h"
#include "engine/assets/scene_event.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {
class AudioSource;
class Camera;
}  // namespace engine
class Stage;

// How every stage ends, once its last task is done: sparkles over the restored thing and the
// success chime, a choice of looks where the stage offers one, confetti, the praise panel, then
// the next stage. It plays in the close-up where the thing was restored; the overview (which
// still shows the dirt) does not come back.
//
// The piece is the kit `kits/StageEnd`; a stage includes it under its root and hands it:
//   - `restored`: the restored thing (an object with a sprite). The sparkles cover its sprite;
//     without one they cover the main camera's last framing.
//   - the praise picture: `panelID` of the ShowInterstitial on the kit's Praise object.
//   - a choice of looks, if the stage has one: set `offersLooks`, bind `onOffer` to the offer
//     (the rewards panel) and bind the offer's chosen and skipped events to `OfferDone`. The
//     ending waits between the sparkles and the confetti until OfferDone is called.
// The stage finds the ending under its root (or takes the one its `_ending` names).
class StageEnd : public engine::Component {
    ENGINE_COMPONENT(StageEnd, "StageEnd")

    engine::Ref<engine::GameObject> sparkles;  // a particle system, switched on over `restored`
    engine::Ref<engine::GameObject> restored;
    engine::Ref<engine::AudioSource> chime;
    engine::Ref<engine::GameObject> confetti;  // particle systems, placed over the screen's top
    engine::Ref<engine::AudioSource> confettiSound;
    // Switched on to show the praise panel: its ShowInterstitial opens it and, when the player
    // closes it, calls PraiseClosed.
    engine::Ref<engine::GameObject> praise;
    bool offersLooks = false;
    engine::SceneEvent onOffer;
    float sparkleSeconds = 1.2f;   // the sparkles alone, before the choice or the confetti
    float confettiSeconds = 1.0f;  // confetti before the praise panel is asked for
    float nextStageDelay = 0.25f;  // from the praise panel's close to the stage switch

    // Plays the ending of `stage`; the stage is told when the ending is over. A second call
    // while it plays is ignored.
    void Play(Stage& stage);
    void OfferDone();
    void PraiseClosed();

    bool isPlaying() const { return playing_; }
    // What the ending is doing, for the autoplay bot's report.
    const char* step() const { return step_; }

  private:
    engine::Routine Run();
    void ShowSparkles(engine::Camera* camera);
    void ShowConfetti(engine::Camera* camera);

    engine::Ref<Stage> stage_;
    bool playing_ = false;
    bool offerDone_ = false;
    bool praiseClosed_ = false;
    const char* step_ = "idle";
};
