/*
 * Runs the knock-out-the-pieces chores as a chain of tweens and callbacks, with phase_ telling
 * which step is on. StartTask shows the hint hand, and its tap starts Blow, which moves the hammer
 * and ends in Impact. Impact either deals the next blow or passes the piece to
 * FadeSpriteOnCondition, which goes on to the next piece, a pause or the new pane. The pane slides
 * in and settles, the wood strip is swapped if the rules ask for it, and Finish reports the end.
 * Missing scene objects are mostly stepped over, so that the chain still reaches Finish.
 */
#include "game/chores/GlassRemoval.h"

#include <algorithm>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/haptics/haptics.h"
#include "engine/particles/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/tween/shake_tweens.h"
#include "engine/tween/tweens.h"
#include "game/hud/ProgressBar.h"
#include "game/hud/UIManager.h"
#include "game/items/Hammer.h"

namespace Tweens = engine::Tweens;
using engine::GameObject;
using engine::Vec3;

namespace {

// A struck piece trembles in its frame: a small fading turn, the same on every run.
constexpr float kTrembleSeconds = 0.5f;
constexpr Vec3 kTrembleStrength{0, 0, 2.5f};

// The hammer leaves to the left once the last piece is out.
constexpr Vec3 kHammerAway{-15, 0, 0};
constexpr float kHammerAwaySeconds = 0.5f;

// The new pane comes from the left, passes below its place and settles with a shiver.
constexpr Vec3 kPaneStart{-20, 0, 0};
constexpr Vec3 kPaneDip{0, -2, 0};
constexpr float kPaneToDipSeconds = 0.5f;
constexpr float kPaneSettleSeconds = 0.7f;
constexpr float kPaneShiverDegrees = 2;
constexpr float kPaneShiverSeconds = 0.1f;
// Four yoyo loops of 0.1 s take 0.4 s, inside the 0.7 s of settling. The count has to be even for
// the pane to end at the angle it started from.
constexpr int kPaneShivers = 4;

}  // namespace

// The shorter list decides, so an index below this count is valid in both: five striking points
// and three pieces give 3.
int GlassRemoval::PieceCount() const {
    return static_cast<int>(std::min(hammerMoveTransforms.size(), brokenGlass.size()));
}

// Piece indices start at 0, so kNoPause (-1) matches none of them. A pauseAfterPiece of 1 brings
// the hand back after the second piece. The last piece never gets here, as the caller asks only
// when another one follows.
bool GlassRemoval::PausesAfter(int piece) const {
    return rules_.pauseAfterEveryPiece || piece == rules_.pauseAfterPiece;
}

// Only reports. The play itself is kept within bounds by PieceCount.
void GlassRemoval::CheckPieces() const {
    const std::string who = "GlassRemoval '" + gameObject().name() + "'";
    if (hammerMoveTransforms.empty() || brokenGlass.empty()) {
        engine::Log::Error(who + ": hammerMoveTransforms has " +
                           std::to_string(hammerMoveTransforms.size()) +
                           " entries and brokenGlass " + std::to_string(brokenGlass.size()) +
                           "; both need one per piece. The new pane comes straight in");
    } else if (hammerMoveTransforms.size() != brokenGlass.size()) {
        engine::Log::Error(
            who + ": hammerMoveTransforms has " + std::to_string(hammerMoveTransforms.size()) +
            " entries but brokenGlass " + std::to_string(brokenGlass.size()) + "; only the first " +
            std::to_string(PieceCount()) + " pieces are played");
    }
}

// The index must be below PieceCount, since neither list is checked here. The result is null when
// both entries are empty, so callers test it.
GameObject* GlassRemoval::StrikingPoint(int piece) const {
    if (GameObject* point = hammerMoveTransforms[piece].Get()) return point;
    return brokenGlass[piece].Get();  // a missing point: strike the piece itself
}

void GlassRemoval::StartTask(Stage* stage) {
    Task::StartTask(stage);
    counterForHammer = 0;
    hitCount = 0;
    phase_ = Phase::Idle;
    onStageStarted.Invoke();
    CheckPieces();
    // Leaving here also keeps StrikingPoint from indexing an empty list and Impact from dividing
    // by a count of zero.
    if (PieceCount() == 0) {
        phase_ = Phase::NewPane;
        ReplaceWindScreen();
        return;
    }
    ShowHandAt(0);
}

void GlassRemoval::ShowHandAt(int piece) {
    phase_ = Phase::WaitingForTap;
    GameObject* hand = handHolding.Get();
    if (!hand) {
        // Without the hand nobody could tap: the run starts by itself.
        engine::Log::Error("GlassRemoval '" + gameObject().name() + "': handHolding is not set");
        phase_ = Phase::Hammering;
        Blow();
        return;
    }
    // With no striking point the hand still appears, at the place it already has, so the tap
    // remains possible.
    if (GameObject* point = StrikingPoint(piece))
        hand->transform().SetPosition(point->transform().position());
    hand->SetActive(true);
}

void GlassRemoval::MoveHammer(int) {
    if (phase_ != Phase::WaitingForTap) return;  // a second tap during a run changes nothing
    // The phase changes before the blow starts, which is what makes MoveHammer ignore further taps
    // during the run.
    phase_ = Phase::Hammering;
    if (GameObject* hand = handHolding.Get()) hand->SetActive(false);
    Blow();
}

void GlassRemoval::Blow() {
    const int piece = counterForHammer;
    // Counted as the hammer sets out, not as it lands, so Impact reads 1 for the first blow and 2
    // for the second.
    ++hitCount;
    GameObject* point = StrikingPoint(piece);
    GameObject* hammer = hammerObj.Get();
    const engine::Ref<GlassRemoval> self(this);
    // Both ways through this step lead to Impact, with or without a Hammer component. Impact
    // carries the run on, so a path that skipped it would leave the chore stuck in Hammering.
    auto strike = [self, piece] {
        GlassRemoval* chore = self.Get();
        if (!chore) return;
        Hammer* hammer = chore->_hammer.Get();
        if (!hammer) {
            chore->Impact(piece);
            return;
        }
        hammer->Hammering(
            [self, piece] {
                if (GlassRemoval* c = self.Get()) c->Impact(piece);
            },
            engine::Ease::InOutBack);
    };
    // With nothing to move or nowhere to go, the blow still takes the time of the move, so the
    // rhythm stays the same.
    if (!hammer || !point) {
        Tweens::DelayedCall(this, kHammerMoveSeconds, strike, false);
        return;
    }
    Tweens::Move(hammer->transform(), point->transform().position(), kHammerMoveSeconds)
        .SetEase(engine::Ease::OutQuad)
        .OnComplete(strike);
}

void GlassRemoval::Impact(int piece) {
    if (GameObject* shard = brokenGlass[piece].Get()) {
        // The second blow lands while the first tremble still runs: settle that one first, so
        // the new tremble is about the shard's true rest and it ends straight.
        Tweens::KillTarget(shard->transform(), true);
        // The seed is different for each blow: piece 0 gets 1 and 2, piece 1 gets 3 and 4. The
        // factor 2 matches kBlowsPerPiece; with more blows per piece, neighbouring pieces would
        // share seeds.
        Tweens::ShakeRotation(shard->transform(), kTrembleSeconds, kTrembleStrength,
                              {.vibrato = 10,
                               .randomness = 90,
                               .fadeOut = true,
                               .seed = static_cast<uint32_t>(piece * 2 + hitCount)});
    }
    if (engine::AudioSource* sfx = breakingBonetSfx.Get()) sfx->Play();
    engine::Haptics::SoftImpact();
    if (engine::ParticleSystem* shards = bonetHitPart.Get()) {
        if (GameObject* point = StrikingPoint(piece)) {
            // The particles become a child of the striking point, and the zero local position then
            // puts them exactly on it.
            shards->transform().SetParent(&point->transform(), false);
            shards->transform().SetLocalPosition({});
        }
        shards->Play();
    }
    // Counts the pieces already out, so both blows on the third of four pieces show 0.5. The full
    // 1 is set only when the last piece is gone.
    SetProgress(static_cast<float>(piece) / static_cast<float>(PieceCount()));
    // counterForHammer has not moved yet, so this blow strikes the same piece again.
    if (hitCount < kBlowsPerPiece) {
        Blow();
        return;
    }
    // Cleared before the piece is passed on, because the next Blow counts up from here.
    hitCount = 0;
    FadeSpriteOnCondition(piece);
}

void GlassRemoval::FadeSpriteOnCondition(int id) {
    // The scene can call this method by name, so the index is checked before it reaches the list.
    if (id < 0 || id >= PieceCount()) {
        engine::Log::Error("GlassRemoval '" + gameObject().name() + "': no piece " +
                           std::to_string(id));
        return;
    }
    if (GameObject* shard = brokenGlass[id].Get()) shard->SetActive(false);
    if (id + 1 < PieceCount()) {
        // Goes up by one instead of being taken from the id, so the id has to be the piece being
        // struck. With three pieces this happens for 0 and 1; piece 2 falls through to the ending
        // below.
        ++counterForHammer;
        if (PausesAfter(id)) {
            ShowHandAt(id + 1);
            return;
        }
        Tweens::DelayedCall(this, kNextPieceDelay, [this] { Blow(); });
        return;
    }
    SetProgress(1);
    phase_ = Phase::NewPane;
    // Counted from the last piece going out, the hammer leaves at 0.5 s and is hidden at 1.0 s.
    // The pane's wait also begins at 0.5 s, so it sets off at 2.0 s, reaches its dip at 2.5 s and
    // is settled at 3.2 s.
    Tweens::DelayedCall(this, kHammerAwayDelay, [this] {
        if (GameObject* hammer = hammerObj.Get()) {
            const engine::Ref<GameObject> hammerRef(hammer);
            Tweens::LocalMove(hammer->transform(), kHammerAway, kHammerAwaySeconds)
                .OnComplete([hammerRef] {
                    if (GameObject* h = hammerRef.Get()) h->SetActive(false);
                });
        }
        ReplaceWindScreen();
    });
}

void GlassRemoval::ReplaceWindScreen() {
    GameObject* pane = windowSheet.Get();
    // PaneSettled is called even without a pane, because the wood swap and the end of the chore
    // both follow from it.
    if (!pane) {
        engine::Log::Error("GlassRemoval '" + gameObject().name() + "': windowSheet is not set");
        PaneSettled();
        return;
    }
    // The pane's place in the scene is its target, so it has to be read before the pane is moved
    // to its start.
    const Vec3 rest = pane->transform().localPosition();
    pane->transform().SetLocalPosition(kPaneStart);
    // The pane's moves belong to the pane; the chore may be gone by the time they end.
    const engine::Ref<GlassRemoval> self(this);
    const engine::Ref<GameObject> paneRef(pane);
    Tweens::DelayedCall(this, kPaneWait, [this, paneRef, rest, self] {
        GameObject* pane = paneRef.Get();
        if (!pane) return;
        pane->SetActive(true);
        PlaySfx(tapesOut);
        Tweens::LocalMove(pane->transform(), rest + kPaneDip, kPaneToDipSeconds)
            .OnComplete([paneRef, rest, self] {
                GlassRemoval* chore = self.Get();
                GameObject* pane = paneRef.Get();
                if (!chore || !pane) return;
                // The source still holds the sliding clip from PlaySfx. PaneSettled only calls
                // Play, so the settling clip has to be put in beforehand.
                if (engine::AudioSource* sfx = chore->breakingBonetSfx.Get())
                    sfx->SetClip(chore->windScreenClip);
                Tweens::LocalRotate(pane->transform(), {0, 0, kPaneShiverDegrees},
                                    kPaneShiverSeconds)
                    .SetLoops(kPaneShivers, engine::LoopType::Yoyo);
                Tweens::LocalMove(pane->transform(), rest, kPaneSettleSeconds).OnComplete([self] {
                    if (GlassRemoval* c = self.Get()) c->PaneSettled();
                });
            });
    });
}

void GlassRemoval::PaneSettled() {
    if (engine::AudioSource* sfx = breakingBonetSfx.Get(); sfx && windScreenClip) sfx->Play();
    if (rules_.swapsWoodPiece) {
        // Set before the camera moves on, because RemoveWoodPiece accepts a tap only in this
        // phase.
        phase_ = Phase::WaitingForWood;
        NextCameraView();
        return;
    }
    Finish();
}

void GlassRemoval::RemoveWoodPiece() {
    if (phase_ != Phase::WaitingForWood) return;
    // NewPane serves here as the busy phase: a second tap on the strip is ignored and Hint asks
    // for a wait until Finish.
    phase_ = Phase::NewPane;
    const engine::Ref<GlassRemoval> self(this);
    engine::AudioSource* sfx = breakingBonetSfx.Get();
    const engine::Ref<GameObject> broken = brokenWoodPiece;
    ItemRemovalUtility::Remove(
        kWoodOut, brokenWoodPiece.Get(), "", sfx, windScreenClip, tapesOut, [self, broken] {
            GlassRemoval* chore = self.Get();
            if (!chore) return;
            GameObject* fresh = chore->newWoodPiece.Get();
            if (fresh)
                if (auto* sprite = fresh->GetComponent<engine::SpriteRenderer>()) {
                    // Layer and order are set before the strip starts its move, so it is in front
                    // of the frame all the way in.
                    sprite->sortingLayerName = kNewWoodLayer;
                    sprite->sortingOrder = kNewWoodOrder;
                }
            ItemRemovalUtility::Place(kWoodIn, fresh, "", chore->breakingBonetSfx.Get(),
                                      chore->tapesOut, chore->windScreenClip, [self] {
                                          if (GlassRemoval* c = self.Get()) c->Finish();
                                      });
            if (GameObject* piece = broken.Get()) piece->SetActive(false);
        });
}

void GlassRemoval::Finish() {
    // The scene can also call ReplaceWindScreen by name, so the chain may arrive here more than
    // once. The phase is set before the event, and StartTask is what opens the way for another
    // completion.
    if (phase_ == Phase::Done) return;
    phase_ = Phase::Done;
    isCompleted = true;
    onStageCompleted.Invoke();
}

Task::PlayHint GlassRemoval::Hint() const {
    // The text changes with each piece, blow and phase, so two equal texts mean that the chore has
    // not moved on in between.
    const std::string progress = "piece " + std::to_string(counterForHammer) + " blow " +
                                 std::to_string(hitCount) + " " +
                                 std::to_string(static_cast<int>(phase_));
    // A waiting phase whose object is not showing leaves the switch and gives the busy hint below,
    // as there is nothing to tap. Idle and Done give an empty hint.
    switch (phase_) {
        case Phase::WaitingForTap:
            if (const GameObject* hand = handHolding.Get(); hand && hand->activeInHierarchy())
                return PlayHint::Tap(
                    hand->transform().position(),
                    "tap the hint hand to hammer piece " + std::to_string(counterForHammer),
                    progress);
            break;
        case Phase::WaitingForWood:
            if (const GameObject* wood = brokenWoodPiece.Get(); wood && wood->activeInHierarchy())
                return PlayHint::Tap(wood->transform().position(), "tap the broken wood strip",
                                     progress);
            break;
        case Phase::Done:
        case Phase::Idle:
            return {};
        default:
            break;
    }
    PlayHint wait;
    wait.busy = true;
    wait.progress = progress;
    wait.what = "the hammer at work";
    return wait;
}

void GlassRemoval::SetProgress(float fraction) const {
    // Without a HUD or a bar the value is dropped, and the chore plays on.
    if (UIManager* hud = UIManager::Instance; hud && hud->_progressBar.Get())
        hud->_progressBar->UpdateProgress(fraction);
}

void GlassRemoval::PlaySfx(const engine::AudioClipPtr& clip) const {
    engine::AudioSource* sfx = breakingBonetSfx.Get();
    if (!sfx) return;
    // The clip stays on the shared source afterwards, so a bare Play, as in Impact, sounds
    // whichever clip was set last.
    sfx->SetClip(clip);
    sfx->Play();
}
