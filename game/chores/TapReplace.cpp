/*
 * Runs the sink's tap swap as a chain of timers and callbacks, gated by phase_. SetUpNewTap sends
 * the old tap out and starts the new one on a timer; when that settles, PartSettled sends the
 * cover in and schedules the water, and the full basin leads to Finish. If the new tap settles at
 * T, the water starts at T + 1 s, the basin is full at T + 3 s and the chore ends at T + 4 s.
 */
#include "game/chores/TapReplace.h"

#include <string>

#include "engine/assets/field_codec.h"
#include "engine/audio/audio_clip_codec.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/tween/tweens.h"

namespace Tweens = engine::Tweens;
using engine::GameObject;
using engine::Vec3;

namespace Quillmoth::Tidyvale::ModernHouseBath {

namespace {
// The remembered points and both moves read this one shape, so they stay in step if its distances
// change.
constexpr const CoverMoveShape& kSwap = ItemRemovalUtility::kSwapShape;
}

void TapReplace::StartTask(Stage* stage) {
    Task::StartTask(stage);
    phase_ = Phase::WaitingForTap;
    playOnce = false;
    onStageStarted.Invoke();
}

// The phase changes before anything moves, so a second tap returns at once. The new tap starts on
// the timer alone, 1.5 s after the tap, whether or not the old one has finished leaving.
void TapReplace::SetUpNewTap() {
    if (phase_ != Phase::WaitingForTap) return;
    phase_ = Phase::Swapping;
    RemoveCover(oldTab.Get(), kRemoveEvent, tapPlace);
    Tweens::DelayedCall(this, kNewTapDelay, [this] { PlaceCover(newTab.Get(), "", tapPlace); });
}

// Must run before the move starts, while the part is still at rest, since the side and dip points
// are offsets from its current local position. A null part leaves the previous points in place.
void TapReplace::Remember(const GameObject* moveObj) {
    if (!moveObj) return;
    initPos = moveObj->transform().localPosition();
    finalPos = initPos + Vec3{kSwap.sideDistance, 0, 0};
    midPos = initPos + Vec3{0, -kSwap.dip, 0};
}

void TapReplace::RemoveCover(GameObject* moveObj, const char* placingEvent,
                             engine::AudioClipPtr audioClip) {
    Remember(moveObj);
    // The old tap stays out there, off to the side.
    ItemRemovalUtility::Remove(kSwap, moveObj, placingEvent, bumperSfx.Get(), std::move(audioClip),
                               itemOut);
}

void TapReplace::PlaceCover(GameObject* moveObj, const char* placingEvent,
                            engine::AudioClipPtr audioClip) {
    Remember(moveObj);
    const engine::Ref<TapReplace> self(this);
    ItemRemovalUtility::Place(kSwap, moveObj, placingEvent, bumperSfx.Get(), itemOut,
                              std::move(audioClip), [self] {
                                  if (TapReplace* chore = self.Get()) chore->PartSettled();
                              });
}

// The new tap has settled: its cover follows, and the water starts a second later. The
// cover's own arrival changes nothing.
void TapReplace::PartSettled() {
    // The tap and the cover both settle through here. Without playOnce the cover's arrival would
    // send the cover in again and schedule more water each time.
    if (playOnce) return;
    playOnce = true;
    PlaceCover(newCover.Get(), "", tapPlace);
    Tweens::DelayedCall(this, kWaterDelay, [this] { DisplayWater(); });
}

void TapReplace::DisplayWater() {
    if (GameObject* sound = waterAudio.Get()) sound->SetActive(true);
    GameObject* water = waterInTab.Get();
    if (!water) {
        engine::Log::Error("TapReplace '" + gameObject().name() +
                           "': waterInTab is not set, so the basin stays empty");
        // Waits 2 + 1 = 3 s, as long as the fill and pause below, so the chore ends at the same
        // moment without the water.
        Tweens::DelayedCall(this, kWaterSeconds + kEndDelay, [this] { Finish(); });
        return;
    }
    water->SetActive(true);
    Tweens::Scale(water->transform(), 1.0f, kWaterSeconds).SetEase(engine::Ease::InOutQuad);
    Tweens::Move(water->transform(), waterFullPosition, kWaterSeconds)
        .SetEase(engine::Ease::InOutQuad)
        .OnComplete([self = engine::Ref<TapReplace>(this)] {
            if (TapReplace* chore = self.Get())
                Tweens::DelayedCall(chore, kEndDelay, [chore] { chore->Finish(); });
        });
}

void TapReplace::Finish() {
    if (phase_ == Phase::Done) return;
    // Set before the event is raised, so a listener that leads back here cannot raise it twice.
    phase_ = Phase::Done;
    isCompleted = true;
    // The basin is full: the running water stops.
    if (GameObject* sound = waterAudio.Get()) sound->SetActive(false);
    onStageCompleted.Invoke();
}

// While waiting with the old tap missing or inactive, the answer falls through to busy. The
// progress text becomes "cover" once playOnce is set and stays so while the basin fills.
Task::PlayHint TapReplace::Hint() const {
    if (phase_ == Phase::WaitingForTap) {
        if (const GameObject* tap = oldTab.Get(); tap && tap->activeInHierarchy())
            return PlayHint::Tap(tap->transform().position(), "tap the old tap", "waiting");
    }
    if (phase_ == Phase::Done || phase_ == Phase::Idle) return {};
    return PlayHint::Busy("the new tap going in", playOnce ? "cover" : "tap");
}

void TapReplace::Bind(engine::ClassBuilder<TapReplace>& c) {
    c.Base<Task>();
    c.Field("onStageCompleted", &TapReplace::onStageCompleted)
        .Field("onStageStarted", &TapReplace::onStageStarted)
        .Field("waterInTab", &TapReplace::waterInTab)
        .Field("newTab", &TapReplace::newTab)
        .Field("oldTab", &TapReplace::oldTab)
        .Field("newCover", &TapReplace::newCover)
        .Field("bumperSfx", &TapReplace::bumperSfx)
        .Field("itemOut", &TapReplace::itemOut)
        .Field("tapPlace", &TapReplace::tapPlace)
        .Field("waterAudio", &TapReplace::waterAudio)
        .Field("waterFullPosition", &TapReplace::waterFullPosition)
        .Field("initPos", &TapReplace::initPos)
        .Field("midPos", &TapReplace::midPos)
        .Field("finalPos", &TapReplace::finalPos)
        .Field("playOnce", &TapReplace::playOnce)
        .Method("SetUpNewTap", &TapReplace::SetUpNewTap);
}

}  // namespace Quillmoth::Tidyvale::ModernHouseBath

ENGINE_REGISTER(Quillmoth::Tidyvale::ModernHouseBath::TapReplace)
