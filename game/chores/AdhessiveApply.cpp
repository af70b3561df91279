/*
 * Runs the strip swap and the sealing as a chain of timed steps, each starting the next:
 * RemoveCoverAndPlace, OldPieceGone, BringTube, PoseTube, Seal, Finish. phase_ records how far the
 * chain has come; it gates the tap, picks the hint and keeps the end from being reported twice. A
 * missing tube or pose shortens the chain rather than stalling it: without the tube it goes
 * straight to Finish, without the pose it goes straight to Seal.
 */
#include "game/chores/AdhessiveApply.h"

#include "engine/assets/field_codec.h"
#include "engine/audio/audio_clip_codec.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/tween/tweens.h"

namespace Tweens = engine::Tweens;
using engine::GameObject;
using engine::Vec3;

void AdhessiveApply::StartTask(Stage* stage) {
    Task::StartTask(stage);
    // Set before onStageStarted is invoked, so a listener that triggers the swap at once is not
    // turned away by the phase check.
    phase_ = Phase::WaitingForTap;
    onStageStarted.Invoke();
}

void AdhessiveApply::RemoveCoverAndPlace() {
    if (phase_ != Phase::WaitingForTap) return;
    phase_ = Phase::Swapping;
    // The callback holds a Ref and asks it for the chore when the removal ends, so nothing is
    // called if the chore is gone by then.
    const engine::Ref<AdhessiveApply> self(this);
    ItemRemovalUtility::Remove(kOldPieceOut, oldpiece.Get(), "", bumperSfx.Get(), tapPlace, itemOut,
                               [self] {
                                   if (AdhessiveApply* chore = self.Get()) chore->OldPieceGone();
                               });
}

void AdhessiveApply::OldPieceGone() {
    if (GameObject* old = oldpiece.Get()) old->SetActive(false);
    ItemRemovalUtility::Place(kNewPieceIn, newPiece.Get(), "", bumperSfx.Get(), itemOut, tapPlace);
    // The tube is timed from this moment, not from the new strip's arrival, so kTubeDelay has to
    // leave room for the placement if the strip's timings change.
    Tweens::DelayedCall(this, kTubeDelay, [this] { BringTube(); });
}

void AdhessiveApply::BringTube() {
    GameObject* tube = adhessiveTube.Get();
    if (!tube) {
        engine::Log::Error("AdhessiveApply '" + gameObject().name() +
                           "': adhessiveTube is not set, so the seam is not sealed");
        Finish();
        return;
    }
    phase_ = Phase::Sealing;
    tube->SetActive(true);
    engine::Transform& t = tube->transform();
    // The slide ends at the position the tube has now, so it must be read before the tube is
    // moved: with rest at x = 2 the tube starts at x = 22 and comes back to 2.
    const Vec3 rest = t.localPosition();
    t.SetLocalPosition(rest + Vec3{kTubeFrom, 0, 0});
    ItemRemovalUtility::PlayClip(bumperSfx.Get(), itemOut);
    Tweens::LocalMove(t, rest, kTubeInSeconds).OnComplete([this] { PoseTube(); });
}

// The tube turns and moves to its working pose at the start of the seam.
void AdhessiveApply::PoseTube() {
    GameObject* tube = adhessiveTube.Get();
    if (!tube) return Finish();
    engine::Transform& t = tube->transform();
    const GameObject* pose = initialPoint.Get();
    if (!pose) {
        engine::Log::Error("AdhessiveApply '" + gameObject().name() +
                           "': initialPoint is not set; the tube seals from where it stands");
        return Seal();
    }
    // Both tweens last kPoseSeconds, so the rotation's completion alone stands for the end of the
    // pose; the two durations must stay equal.
    Tweens::LocalMove(t, pose->transform().localPosition(), kPoseSeconds);
    Tweens::Rotate(t, pose->transform().eulerAngles(), kPoseSeconds, engine::RotateMode::Fast)
        .OnComplete([this] { Seal(); });
}

void AdhessiveApply::Seal() {
    GameObject* tube = adhessiveTube.Get();
    if (!tube) return Finish();
    engine::Transform& t = tube->transform();
    if (GameObject* mask = liquidMask.Get()) mask->transform().SetParent(&t, true);
    ItemRemovalUtility::PlayClip(bumperSfx.Get(), squeezTube);
    if (GameObject* drips = waterParticles.Get()) drips->SetActive(false);
    // Read once the pose is reached; y and z then stay fixed through both legs and only x changes:
    // 2 s to 3.4 along the seam, then 7 more units in 0.5 s to leave.
    const Vec3 at = t.localPosition();
    Tweens::CreateSequence(this)
        .Append(Tweens::LocalMove(t, {kSealEndX, at.y, at.z}, kSealSeconds))
        .Append(Tweens::LocalMove(t, {kTubeAwayX, at.y, at.z}, kTubeAwaySeconds))
        .AppendCallback([this] {
            if (GameObject* tube = adhessiveTube.Get()) tube->SetActive(false);
            Finish();
        });
}

void AdhessiveApply::Finish() {
    if (phase_ == Phase::Done) return;
    phase_ = Phase::Done;
    isCompleted = true;
    // The chore's sounds share this source, so it is stopped only while it still holds the squeeze
    // clip.
    if (engine::AudioSource* sfx = bumperSfx.Get(); sfx && sfx->clip() == squeezTube) sfx->Stop();
    onStageCompleted.Invoke();
}

Task::PlayHint AdhessiveApply::Hint() const {
    if (phase_ == Phase::WaitingForTap) {
        if (const GameObject* old = oldpiece.Get(); old && old->activeInHierarchy())
            return PlayHint::Tap(old->transform().position(), "tap the cracked strip", "waiting");
    }
    if (phase_ == Phase::Done || phase_ == Phase::Idle) return {};
    if (phase_ == Phase::Sealing) return PlayHint::Busy("the tube sealing the seam", "sealing");
    return PlayHint::Busy("the strip being swapped", "swapping");
}

void AdhessiveApply::Bind(engine::ClassBuilder<AdhessiveApply>& c) {
    c.Base<Task>();
    c.Field("bumperSfx", &AdhessiveApply::bumperSfx)
        .Field("itemOut", &AdhessiveApply::itemOut)
        .Field("tapPlace", &AdhessiveApply::tapPlace)
        .Field("squeezTube", &AdhessiveApply::squeezTube)
        .Field("oldpiece", &AdhessiveApply::oldpiece)
        .Field("newPiece", &AdhessiveApply::newPiece)
        .Field("adhessiveTube", &AdhessiveApply::adhessiveTube)
        .Field("initialPoint", &AdhessiveApply::initialPoint)
        .Field("liquidMask", &AdhessiveApply::liquidMask)
        .Field("waterParticles", &AdhessiveApply::waterParticles)
        .Field("onStageCompleted", &AdhessiveApply::onStageCompleted)
        .Field("onStageStarted", &AdhessiveApply::onStageStarted)
        .Method("RemoveCoverAndPlace", &AdhessiveApply::RemoveCoverAndPlace);
}

ENGINE_REGISTER(AdhessiveApply)
