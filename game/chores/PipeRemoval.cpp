/*
 * Plays the pipe repair as a chain of tweens, each starting the next from its completion callback.
 * The chain stops twice for a tap, at WaitingForPart and at WaitingForWater, and phase_ decides
 * whether a tap counts. RemoveBrokenPart and WaterRemoval move phase_ on before they start any
 * work, so a second tap finds the wrong phase and does nothing. Turn serves both the loosening and
 * the tightening, with opposite signs. Several steps skip a missing object and go straight to what
 * follows it.
 */
#include "game/chores/PipeRemoval.h"

#include <optional>
#include <string>
#include <utility>

#include "engine/audio/audio_clip_codec.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/pointer_press.h"
#include "engine/render/sprite_codec.h"
#include "engine/render/sprite_renderer.h"
#include "engine/tween/tweens.h"
#include "game/base/SettingsState.h"
#include "game/hud/ProgressBar.h"
#include "game/hud/UIManager.h"
#include "game/items/ItemRemovalUtility.h"

namespace Tweens = engine::Tweens;
using engine::GameObject;
using engine::Vec3;

namespace {
// Where the wrench goes once the pipe is tight, and where the suction pipe works and goes.
constexpr Vec3 kWrenchAway{15, 0, 0};
constexpr Vec3 kSuctionAt{3, 1.2f, 0};
constexpr Vec3 kSuctionAway{15, 0, 0};
constexpr int kRenewedPartOrder = 1;
}  // namespace

void PipeRemoval::Show(const engine::Ref<GameObject>& object, bool on) const {
    if (GameObject* o = object.Get()) o->SetActive(on);
}

void PipeRemoval::SetProgress(float fraction) const {
    if (UIManager* hud = UIManager::Instance; hud && hud->_progressBar.Get())
        hud->_progressBar->UpdateProgress(fraction);
}

// The wrench's clip loops while it turns; the part's clips on the same source play once.
void PipeRemoval::PlayWrench(bool on) const {
    // Stopping comes before the sound setting is looked at, so a loop already running still ends
    // if sound is switched off during a turn. The loop flag is cleared because the part's clips
    // share this source.
    engine::AudioSource* audio = _audioSource.Get();
    if (!audio) return;
    if (!on) {
        audio->Stop();
        audio->SetLoop(false);
        return;
    }
    if (!SettingsState::SoundState()) return;
    audio->SetClip(wrenchAudio);
    audio->SetLoop(true);
    audio->Play();
}

void PipeRemoval::StartTask(Stage* stage) {
    Task::StartTask(stage);
    phase_ = Phase::Loosening;
    onStageStarted.Invoke();
    // With one of these missing the wrench's entry is left out. If it is the broken part, there is
    // nothing to swap, so the chore goes directly to PartRenewed.
    if (!wrench.Get() || !brokenPart.Get() || !partStroke.Get()) {
        engine::Log::Error("PipeRemoval '" + gameObject().name() +
                           "': wrench, brokenPart and partStroke are all needed; the loosening " +
                           "is skipped");
        phase_ = Phase::WaitingForPart;
        if (!brokenPart.Get()) return PartRenewed();
        return Show(partStroke, true);
    }
    Tweens::DelayedCall(
        this, kGripDelay, [this] { MoveWrench(); }, false);
}

// The wrench comes to the pipe, closes its jaw and turns the pipe loose.
void PipeRemoval::MoveWrench() {
    GameObject* w = wrench.Get();
    if (!w) return;
    w->SetActive(true);
    Tweens::LocalMove(w->transform(), Vec3{0, 0, 0}, kWrenchInSeconds).OnComplete([this] {
        // Kept as a lambda because it has two callers: the end of the jaw's movement, or this
        // callback itself when there is no jaw.
        auto turn = [this] { Turn(kWobbleDegrees, -kTurnDistance, [this] { Loosened(); }); };
        GameObject* jaw = wrenchPart.Get();
        if (!jaw) return turn();
        Tweens::LocalMoveY(jaw->transform(), jaw->transform().localPosition().y + 1, kJawSeconds)
            .OnComplete(turn);
    });
}

// Rocks the wrench and slides wrench and pipe together by the same distance. The distance is
// relative to where they are now: loosening passes -2 and tightening +2, so a pipe at x 0 goes to
// -2 and comes back to 0.
void PipeRemoval::Turn(float degrees, float distance, std::function<void()> arrived) {
    GameObject* w = wrench.Get();
    if (!w) return arrived();
    PlayWrench(true);
    // The rocking loops forever, so the old tween has to be killed before a new one takes its
    // place. Resetting the angle also makes each rock run between 0 and the given degrees. At 0.1
    // s a swing, a 1.5 s turn holds 15 swings.
    StopWobble();
    wobble_ = Tweens::LocalRotate(w->transform(), {0, 0, degrees}, kWobbleSeconds)
                  .SetLoops(-1, engine::LoopType::Yoyo);
    engine::Transform& t = w->transform();
    Tweens::LocalMoveX(t, t.localPosition().x + distance, kTurnSeconds);
    // The pipe's own tween reports the arrival. Without a pipe, a delay of the same length does,
    // so `arrived` comes at the same moment either way.
    if (GameObject* pipe = pipeSlide.Get()) {
        engine::Transform& p = pipe->transform();
        Tweens::LocalMoveX(p, p.localPosition().x + distance, kTurnSeconds)
            .OnComplete(std::move(arrived));
        return;
    }
    Tweens::DelayedCall(w, kTurnSeconds, std::move(arrived), false);
}

void PipeRemoval::StopWobble() {
    wobble_.Kill();
    if (GameObject* w = wrench.Get()) w->transform().SetLocalEulerAngles({0, 0, 0});
}

// The phase changes before the hint is shown, so a tap on the hint already finds WaitingForPart.
void PipeRemoval::Loosened() {
    StopWobble();
    PlayWrench(false);
    phase_ = Phase::WaitingForPart;
    SetProgress(1.0f / 3);
    Show(partStroke, true);
}

void PipeRemoval::RemoveBrokenPart() {
    if (phase_ != Phase::WaitingForPart) return;  // the hint is taken once, and only when shown
    phase_ = Phase::Renewing;
    Show(partStroke, false);
    GameObject* part = brokenPart.Get();
    if (!part) return PartRenewed();
    // The removal moves the part away, so its place is kept here to be restored before the new
    // part comes in.
    const Vec3 rest = part->transform().localPosition();
    const engine::Ref<GameObject> partRef(part);
    ItemRemovalUtility::RemoveCoverUpward(
        part, "L3_FloorPipeRemove_click", _audioSource.Get(), placeAudio, exitAudio,
        [this, partRef, rest] {
            // The same object plays both the old and the new part. It changes its sprite, or keeps
            // it when newPartSprite is not set, and is hidden while it is put back at its rest, so
            // the jump is not seen.
            GameObject* p = partRef.Get();
            if (!p) return PartRenewed();
            if (auto* sprite = p->GetComponent<engine::SpriteRenderer>(); sprite && newPartSprite)
                sprite->sprite = newPartSprite;
            p->SetActive(false);
            p->transform().SetLocalPosition(rest);
            ItemRemovalUtility::PlaceCover(p, "", _audioSource.Get(), exitAudio, placeAudio,
                                           [this] { PartRenewed(); });
        });
}

// The new part is in: the leak stops, the wrench turns the pipe tight and leaves.
void PipeRemoval::PartRenewed() {
    if (GameObject* part = brokenPart.Get())
        if (auto* sprite = part->GetComponent<engine::SpriteRenderer>())
            sprite->sortingOrder = kRenewedPartOrder;
    Show(waterPart, false);
    SetProgress(2.0f / 3);
    // Opens the water step. Three paths end here: no wrench at all, a wrench gone after
    // tightening, and the normal exit.
    auto showDrainHint = [this] {
        phase_ = Phase::WaitingForWater;
        Show(waterStroke, true);
    };
    if (!wrench.Get()) return showDrainHint();
    // Both signs are opposite to those in MoveWrench, so the pipe slides back the way it came. The
    // sound stops on arrival, while the rocking goes on until the wrench has left.
    Turn(-kWobbleDegrees, kTurnDistance, [this, showDrainHint] {
        PlayWrench(false);
        GameObject* w = wrench.Get();
        if (!w) return showDrainHint();
        Tweens::LocalMove(w->transform(), kWrenchAway, kWrenchAwaySeconds)
            .OnComplete([this, showDrainHint] {
                // Out of sight the wrench stops rocking.
                StopWobble();
                showDrainHint();
            });
    });
}

void PipeRemoval::WaterRemoval() {
    if (phase_ != Phase::WaitingForWater) return;  // one drain, so one completion
    phase_ = Phase::Draining;
    Show(waterStroke, false);
    RemoveWater();
}

// Built from the end backwards: the pipe moves in, `drain` shrinks the water, `leave` sends the
// pipe off and `finish` closes the chore. Each step captures the one after it, so they have to be
// defined in this order.
void PipeRemoval::RemoveWater() {
    GameObject* suction = sunctionPipe.Get();
    // Phase and isCompleted are set before the event is invoked, so its listeners see a finished
    // chore.
    auto finish = [this] {
        phase_ = Phase::Done;
        isCompleted = true;
        SetProgress(1);
        onStageCompleted.Invoke();
    };
    auto drain = [this, finish] {
        // Looked up again because the pipe may have gone during its entry. The child count is
        // checked first, since a pipe without children simply has no effect to show.
        GameObject* s = sunctionPipe.Get();
        GameObject* effect = s && s->transform().childCount() > 0
                                 ? &s->transform().GetChild(0)->gameObject()
                                 : nullptr;
        if (effect) effect->SetActive(true);
        const engine::Ref<GameObject> effectRef(effect);
        auto leave = [this, effectRef, finish] {
            if (GameObject* e = effectRef.Get()) e->SetActive(false);
            GameObject* pipe = sunctionPipe.Get();
            if (!pipe) return finish();
            Tweens::LocalMove(pipe->transform(), kSuctionAway, kPipeAwaySeconds).OnComplete(finish);
        };
        if (GameObject* water = waterAnim.Get()) {
            // Only y and z shrink to 0 while x ends at 1, so the water sinks instead of closing in
            // from the sides. Without a water object the same two seconds pass before the pipe
            // leaves.
            Tweens::Scale(water->transform(), Vec3{1, 0, 0}, kDrainSeconds).OnComplete(leave);
            return;
        }
        Tweens::DelayedCall(this, kDrainSeconds, leave, false);
    };
    if (!suction) return drain();
    suction->SetActive(true);
    Tweens::LocalMove(suction->transform(), kSuctionAt, kPipeInSeconds).OnComplete(drain);
}

// Offers a tap only in the two waiting phases and only while the hint object is active in the
// scene. Otherwise the hint stays at Wait and is marked busy, until Done returns it plain.
// Progress is the phase's number, so it goes from "2" to "3" when the part's tap is taken.
Task::PlayHint PipeRemoval::Hint() const {
    const std::string progress = std::to_string(static_cast<int>(phase_));
    auto tap = [&](const engine::Ref<GameObject>& stroke, const char* what) -> PlayHint {
        const GameObject* s = stroke.Get();
        if (!s || !s->activeInHierarchy()) return {};
        // Prefers a point that presses the collider, and falls back to the object's position when
        // none is found.
        const std::optional<Vec3> press = engine::PressPoint(s->GetComponent<engine::Collider2D>());
        return PlayHint::Tap(press ? *press : s->transform().position(), what, progress);
    };
    PlayHint hint;
    if (phase_ == Phase::WaitingForPart) hint = tap(partStroke, "tap the broken pipe part");
    if (phase_ == Phase::WaitingForWater) hint = tap(waterStroke, "tap the water");
    if (hint.kind != PlayHint::Kind::Wait || phase_ == Phase::Done) return hint;
    hint.busy = true;
    hint.what = "the wrench and the pipe at work";
    hint.progress = progress;
    return hint;
}

// The quoted keys are separate from the C++ names: a member can be renamed without changing its
// key, so keep the strings as they are, odd spellings included.
void PipeRemoval::Bind(engine::ClassBuilder<PipeRemoval>& c) {
    c.Base<Task>();
    c.Field("pipeSlide", &PipeRemoval::pipeSlide)
        .Field("wrench", &PipeRemoval::wrench)
        .Field("wrenchPart", &PipeRemoval::wrenchPart)
        .Field("brokenPart", &PipeRemoval::brokenPart)
        .Field("partStroke", &PipeRemoval::partStroke)
        .Field("waterPart", &PipeRemoval::waterPart)
        .Field("waterStroke", &PipeRemoval::waterStroke)
        .Field("waterAnim", &PipeRemoval::waterAnim)
        .Field("sunctionPipe", &PipeRemoval::sunctionPipe)
        .Field("_audioSource", &PipeRemoval::_audioSource)
        .Field("exitAudio", &PipeRemoval::exitAudio)
        .Field("placeAudio", &PipeRemoval::placeAudio)
        .Field("wrenchAudio", &PipeRemoval::wrenchAudio)
        .Field("newPartSprite", &PipeRemoval::newPartSprite)
        .Field("onStageStarted", &PipeRemoval::onStageStarted)
        .Field("onStageCompleted", &PipeRemoval::onStageCompleted)
        .Method("RemoveBrokenPart", &PipeRemoval::RemoveBrokenPart)
        .Method("WaterRemoval", &PipeRemoval::WaterRemoval);
}

ENGINE_REGISTER(PipeRemoval)
