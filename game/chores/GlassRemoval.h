#pragma once

#include <vector>

#include "engine/assets/registry.h"
#include "engine/assets/scene_event.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/object.h"
#include "engine/particles/particle_system.h"
#include "game/flow/Task.h"
#include "game/items/Hammer.h"
#include "game/items/ItemRemovalUtility.h"

namespace engine {
class GameObject;
}

// How one knock-out-the-pieces chore differs from its siblings. The broken pane of a window,
// of the front door and of the bathroom mirror, and the broken bricks of the living-room wall,
// all play the same way: a tap on the hint hand sends the hammer from piece to piece, two blows
// each, until the run pauses for the next tap or the last piece is out; then the new pane (or
// wall section) slides in. What changes from one to the next is only this table.
struct GlassRemovalRules {
    // The hint hand comes back (and the run waits for a tap) after the piece with this index;
    // kNoPause: every piece in one run.
    static constexpr int kNoPause = -1;
    int pauseAfterPiece = kNoPause;
    // Wait for a tap after every piece but the last (a brick wall: one tap a brick).
    bool pauseAfterEveryPiece = false;
    // Once the new pane has settled, the camera moves on and the chore waits for the broken
    // strip of the frame to be swapped (RemoveWoodPiece) before it is done.
    bool swapsWoodPiece = false;
};

// The shared behaviour of the knock-out-the-pieces chores. Each member is a small subclass
// that gives its rules; the scene's names for fields and methods are the same in all of them.
//
// brokenGlass[i] is knocked out from striking point hammerMoveTransforms[i]. Both lists must be
// non-empty and of one length: a stage that breaks this is reported (naming the chore and the
// lists) and plays the pieces it can, or brings the pane straight in, so the stage still ends.
class GlassRemoval : public Task {
  public:
    static constexpr int kBlowsPerPiece = 2;
    static constexpr float kHammerMoveSeconds = 0.3f;
    static constexpr float kNextPieceDelay = 0.2f;
    static constexpr float kPaneWait = 1.5f;
    static constexpr float kHammerAwayDelay = 0.5f;

    engine::SceneEvent onStageStarted;
    engine::SceneEvent onStageCompleted;
    engine::Ref<engine::GameObject> handHolding;  // the hint hand; its tap calls MoveHammer
    engine::Ref<engine::GameObject> hammerObj;    // travels from striking point to striking point
    std::vector<engine::Ref<engine::GameObject>> hammerMoveTransforms;
    engine::Ref<Hammer> _hammer;
    std::vector<engine::Ref<engine::GameObject>> brokenGlass;
    engine::Ref<engine::GameObject> windowSheet;  // the new pane
    engine::Ref<engine::GameObject> brokenWoodPiece;
    engine::Ref<engine::GameObject> newWoodPiece;
    engine::Ref<engine::ParticleSystem> bonetHitPart;   // shards flying from every blow
    engine::AudioClipPtr tapesOut;                      // a new part starts to slide in
    engine::AudioClipPtr windScreenClip;                // a new part has settled
    engine::Ref<engine::AudioSource> breakingBonetSfx;  // its own clip is the breaking glass
    int counterForHammer = 0;                           // the piece being knocked out
    int hitCount = 0;                                   // blows dealt to it

    const GlassRemovalRules& rules() const { return rules_; }

    void StartTask(Stage* stage) override;
    // The player tapped the hint hand: the next run of blows. The argument is not used (the
    // piece is always the next one); a tap while no hand is shown is ignored.
    void MoveHammer(int id);
    // Piece `id` is out: hide it and go on to the next piece, a pause or the new pane.
    void FadeSpriteOnCondition(int id);
    void ReplaceWindScreen();
    // The frame's broken strip flies out and the new one settles in (swapsWoodPiece only).
    void RemoveWoodPiece();

    // Tap the hint hand while it waits; wait while the hammer works.
    PlayHint Hint() const override;

    // The wood strip's moves: the swap shape, farther and deeper than the standard moves.
    static constexpr const CoverMoveShape& kWoodOut = ItemRemovalUtility::kSwapShape;
    static constexpr const CoverMoveShape& kWoodIn = ItemRemovalUtility::kSwapShape;

    // The new strip settles on the scenery's layer at this order, in front of the door frame
    // it mends (never on the background layer, where the frame would hide it).
    static constexpr const char* kNewWoodLayer = "Default";
    static constexpr int kNewWoodOrder = 17;

    template <typename T>
    static void BindShared(engine::ClassBuilder<T>& c);

  protected:
    explicit GlassRemoval(GlassRemovalRules rules) : rules_(rules) {}

  private:
    enum class Phase { Idle, WaitingForTap, Hammering, NewPane, WaitingForWood, Done };

    int PieceCount() const;
    bool PausesAfter(int piece) const;
    void CheckPieces() const;
    void ShowHandAt(int piece);
    void Blow();
    void Impact(int piece);
    void PaneSettled();
    void Finish();
    engine::GameObject* StrikingPoint(int piece) const;
    void SetProgress(float fraction) const;
    void PlaySfx(const engine::AudioClipPtr& clip) const;

    GlassRemovalRules rules_;
    Phase phase_ = Phase::Idle;
};

template <typename T>
void GlassRemoval::BindShared(engine::ClassBuilder<T>& c) {
    c.template Base<Task>();
    c.Field("onStageStarted", &GlassRemoval::onStageStarted)
        .Field("onStageCompleted", &GlassRemoval::onStageCompleted)
        .Field("handHolding", &GlassRemoval::handHolding)
        .Field("hammerObj", &GlassRemoval::hammerObj)
        .Field("hammerMoveTransforms", &GlassRemoval::hammerMoveTransforms)
        .Field("_hammer", &GlassRemoval::_hammer)
        .Field("brokenGlass", &GlassRemoval::brokenGlass)
        .Field("windowSheet", &GlassRemoval::windowSheet)
        .Field("bonetHitPart", &GlassRemoval::bonetHitPart)
        .Field("tapesOut", &GlassRemoval::tapesOut)
        .Field("windScreenClip", &GlassRemoval::windScreenClip)
        .Field("breakingBonetSfx", &GlassRemoval::breakingBonetSfx)
        .Method("MoveHammer", &GlassRemoval::MoveHammer)
        .Method("FadeSpriteOnCondition", &GlassRemoval::FadeSpriteOnCondition)
        .Method("ReplaceWindScreen", &GlassRemoval::ReplaceWindScreen);
}
