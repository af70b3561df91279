/*
 * Leads the player through a list of heaps one at a time, then ends the chore. StartTask offers
 * the first heap; each heap that goes calls CheckCompletion, which offers the next or starts the
 * ending. The ending is Finish with its delays or, under drainsAfter, OfferDrain and then
 * DisposeWater on a tap; both lead to Done. isCompleted is set once the heaps are gone, before
 * onStageCompleted is raised.
 */
#include "game/chores/TrashChore.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/tween/tweens.h"
#include "game/flow/Stage.h"

namespace Tweens = engine::Tweens;

namespace {
constexpr float kDrainSeconds = 2;
const engine::Vec3 kDrainPoint{0.1f, -0.5f, 0};
}  // namespace

void TrashChore::OnEnable() {
    if (rules_.clearsStartedOnEnable) isStarted = false;
}

// Null both for an entry that is not set and for an index outside the list, such as currentTrashID
// after the last heap.
TrashHeap* TrashChore::Heap(int index) const {
    if (index < 0 || index >= static_cast<int>(_trashes.size())) return nullptr;
    return _trashes[index].Get();
}

void TrashChore::StartTask(Stage* stage) {
    Task::StartTask(stage);
    onStageStarted.Invoke();
    currentTrashID = 0;
    if (_trashes.empty()) {
        // Nothing to tap would leave the stage stuck: the chore counts as done.
        engine::Log::Error(gameObject().name() + ": _trashes is empty; the chore has no heap " +
                           "to offer and is skipped");
        // Set before Finish, so a later CheckCompletion returns at once. A drain chore without
        // heaps ends here too, skipping its drain step.
        isCompleted = true;
        OnTaskComplete(_stage ? _stage->taskId : 0);
        Finish();
        return;
    }
    // The first heap is offered as every later one is, so a scene need not switch it on
    // (and it cannot be tapped before its chore starts).
    if (TrashHeap* first = Heap(0))
        first->Offer(rules_.offersOutlines);
    else
        engine::Log::Error(gameObject().name() + ": _trashes[0] is missing");
    if (rules_.enablesInputsAtStart) EnableInputs();
}

void TrashChore::CheckCompletion() {
    if (isCompleted) return;
    // Counts finished heaps and doubles as the next index: with three heaps, the first to go makes
    // it 1 and _trashes[1] is offered. The loop below decides the end, and it counts unset entries
    // as cleared.
    ++currentTrashID;
    bool allCleared = true;
    for (const engine::Ref<TrashHeap>& heap : _trashes)
        if (heap.Get() && !heap.Get()->isCompleted) allCleared = false;
    if (!allCleared) {
        if (TrashHeap* next = Heap(currentTrashID)) next->Offer(rules_.offersOutlines);
        return;
    }
    isCompleted = true;
    OnTaskComplete(_stage ? _stage->taskId : 0);
    if (rules_.drainsAfter) {
        Tweens::DelayedCall(this, rules_.finishDelay, [this] { OfferDrain(); });
        return;
    }
    Finish();
}

void TrashChore::Finish() {
    const float after = rules_.finishDelayAfter;
    const bool fade = rules_.sparklesAndFade && _stage;
    // The stage's last chore leaves the sparkles to the stage ending.
    if (fade && !_stage->IsOnLastTask())
        if (engine::GameObject* sparkles = _stage->_sparkles.Get()) sparkles->SetActive(true);
    // With delays of 1.25 and 0.25, the view change comes at 1.25 s if fading and Done at 1.5 s.
    // With no second delay, Done runs in this first callback.
    Tweens::DelayedCall(this, rules_.finishDelay, [this, after, fade] {
        if (fade && _stage) _stage->ChangeActivityView(false);
        if (after <= 0) return Done();
        Tweens::DelayedCall(this, after, [this] { Done(); });
    });
}

// The chore's one ending: onStageCompleted once, and the chore's object goes.
void TrashChore::Done() {
    if (finished_) return;
    // Set before the event, so a listener cannot cause a second ending. The object is switched off
    // last, after the event has been raised.
    finished_ = true;
    onStageCompleted.Invoke();
    gameObject().SetActive(false);
}

void TrashChore::OfferDrain() {
    engine::GameObject* stroke = waterStroke.Get();
    // Without the hint or the water there is nothing to tap or drain, so the chore ends instead of
    // waiting.
    if (!stroke || !waterInTab.Get()) return Done();
    stroke->SetActive(true);
    LogCustomEvent("L2_TubTrash_Comp");
}

void TrashChore::DisposeWater() {
    engine::GameObject* water = waterInTab.Get();
    if (draining_ || finished_ || !water) return;
    // Blocks a second tap and turns Hint to busy. The water takes 2 s to go and Done follows 1 s
    // later, 3 s after the tap.
    draining_ = true;
    if (engine::GameObject* stroke = waterStroke.Get()) stroke->SetActive(false);
    LogCustomEvent("L2_TubDrain_click");
    if (engine::GameObject* sound = tabAudio.Get()) sound->SetActive(true);
    Tweens::Scale(water->transform(), 0.0f, kDrainSeconds).SetEase(engine::Ease::InOutQuad);
    Tweens::Move(water->transform(), kDrainPoint, kDrainSeconds)
        .SetEase(engine::Ease::InOutQuad)
        .OnComplete([this] { Tweens::DelayedCall(this, 1.0f, [this] { Done(); }); });
}

Task::PlayHint TrashChore::Hint() const {
    const std::string progress = std::to_string(currentTrashID);
    if (isCompleted) {
        engine::GameObject* stroke = waterStroke.Get();
        if (rules_.drainsAfter && !draining_ && stroke && stroke->activeInHierarchy())
            return PlayHint::Tap(stroke->transform().position(), "tap the drain", "drain");
        PlayHint wait;
        wait.busy = true;
        wait.progress = "done";
        return wait;
    }
    TrashHeap* heap = Heap(currentTrashID);
    engine::Vec3 point;
    // TapPoint fills in point, so it is asked last, once the heap is known to exist and to be on
    // offer.
    if (heap && heap->isStarted && !heap->isCompleted && heap->TapPoint(point))
        return PlayHint::Tap(point, "tap " + heap->gameObject().name(), progress);
    PlayHint wait;
    wait.busy = true;  // a heap is on its way out or in
    wait.progress = progress;
    return wait;
}
