/*
 * Plays one rub-until-clean chore from start to end, reading what sets each member apart from
 * rules_. StartTask shuts input and slides the tool in, and the end of the slide opens input
 * again. From then on Update hands each frame to PlayFrame, which releases the tool, switches the
 * spray and moves the tool, as long as isStarted and isCompleted allow it. The end is called from
 * outside through SetMudPart or CompleteMoss, and ChangeTask then times the camera and the next
 * task.
 */
#include "game/chores/ScratchChore.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/scratch/scratch_surface.h"
#include "engine/tween/tweens.h"
#include "game/chores/RubSweep.h"
#include "game/flow/Stage.h"
#include "game/scratch/ScratchController.h"
#include "game/tools/Tool.h"

using Rules = ScratchChoreRules;

void ScratchChore::OnEnable() {
    // Members that clear this rule keep playing when they are switched off and on again; the
    // others wait for a new StartTask, since Update does nothing without isStarted.
    if (rules_.resetsStartedOnEnable) isStarted = false;
}

void ScratchChore::StartTask(Stage* stage) {
    Task::StartTask(stage);
    onStageStarted.Invoke();
    DisableInputs();
    if (rules_.slideDelay > 0) {
        engine::Tweens::DelayedCall(this, rules_.slideDelay, [this] { SlideToolIn(); });
    } else {
        SlideToolIn();
    }
}

void ScratchChore::SlideToolIn() {
    // Showing comes before any unlocking: the tool is locked whenever it appears, so an earlier
    // DisableMove(false) would be lost.
    WaterGunToggle(true);
    Tool* t = tool.Get();
    if (!t) {
        // Nothing to slide: the chore can be played by finger alone.
        EnableInputs();
        return;
    }
    if (rules_.unlock == Rules::Unlock::BeforeSlide) t->DisableMove(false);
    engine::Transform& tr = t->transform();
    // Read before the tool is displaced, because it is the slide's target. With a rest x of 3 and
    // SlideFromX() of -20 the tool starts at local x -17 and ends at 3.
    const engine::Vec3 rest = tr.localPosition();
    if (rules_.slideFromWorldPoint)
        tr.SetPosition({SlideFromX(), 0, 0});
    else
        tr.SetLocalPosition(rest + engine::Vec3{SlideFromX(), 0, 0});
    // The tween belongs to the tool; the chore may be gone by the time it ends.
    const engine::Ref<Tool> toolRef(t);
    const engine::Ref<ScratchChore> self(this);
    auto slide = engine::Tweens::LocalMove(tr, rest, rules_.slideSeconds);
    if (rules_.slideEase != engine::Ease::Unset) slide.SetEase(rules_.slideEase);
    slide.OnComplete([self, toolRef] {
        // Without the chore nothing is left to do; without the tool, input still opens so that the
        // finger can play.
        ScratchChore* chore = self.Get();
        if (!chore) return;
        if (Tool* arrived = toolRef.Get();
            arrived && chore->rules_.unlock == Rules::Unlock::AfterSlide)
            arrived->DisableMove(false);
        chore->EnableInputs();
    });
}

// False without a tool, so TouchStartIfUnlocked never turns the spray on for a chore played by
// finger alone.
bool ScratchChore::ToolUnlocked() const {
    const Tool* t = tool.Get();
    return t && !t->CheckDisableMove();
}

void ScratchChore::Update() {
    Task::Update();
    // playsAfterCompletion matters only while isStarted is still true. CompleteMoss leaves it set,
    // StopPart clears it.
    if (!isStarted || (isCompleted && !rules_.playsAfterCompletion)) return;
    PlayFrame();
}

void ScratchChore::PlayFrame() {
    Tool* t = tool.Get();
    // A touch that counts releases the tool, also one that began before the tool was ready
    // (a finger held through a part change) or on the HUD and slid onto the game.
    if (t && rules_.unlock != Rules::Unlock::Never &&
        (engine::Input::GetMouseButtonDown(0) || isTappedDown))
        t->DisableMove(false);
    // Several spray modes below only ever switch on, so the release has to switch off here.
    if (isTappedUp) {
        SetAllSurfaceInputs(true);
        ShowSpray(false);
    }

    using Spray = Rules::Spray;
    // Saved and cleared ahead of the early returns below, so a frame in which the tool is not
    // moved counts as still. A move in frame 5 is thus seen in frame 6 and no later.
    const bool movedBefore = toolMovedLastFrame_;
    toolMovedLastFrame_ = false;
    switch (rules_.spray) {
        case Spray::WhileHeld:
            if (isTapped) ShowSpray(true);
            break;
        case Spray::HeldElseOff:
            ShowSpray(isTapped);
            break;
        case Spray::TouchStartOrMovedBefore:
            if (isTappedDown || (isTapped && movedBefore)) ShowSpray(true);
            break;
        case Spray::TouchStartIfUnlocked:
            if (isTappedDown && ToolUnlocked()) ShowSpray(true);
            break;
        // Only the touch start is handled here; the part that depends on movement follows MoveTool
        // at the end.
        case Spray::TouchStartOrMoved:
        case Spray::TouchStartThenMoving:
            if (isTappedDown) ShowSpray(true);
            if (rules_.spray == Spray::TouchStartThenMoving && !isTapped) ShowSpray(false);
            break;
    }

    if (!isTapped || !t) return;
    if (rules_.movesOnlyOffUi && IsPointerOverUI()) return;
    // A tool still locked (by the scene, or on its way in) stays where it is.
    if (t->CheckDisableMove()) return;
    t->MoveTool();
    toolMovedLastFrame_ = t->isMoving;
    if (t->isMoving &&
        (rules_.spray == Spray::TouchStartOrMoved || rules_.spray == Spray::TouchStartThenMoving))
        ShowSpray(true);
}

void ScratchChore::SetMudPart(int partID) {
    StopPart(partID, true);
}

// Both flags are set before the event, so its listeners find the chore already ended. A partID
// outside the list, such as -1, still ends the chore but leaves the surfaces as they are.
void ScratchChore::StopPart(int partID, bool raiseCompleted) {
    isStarted = false;
    isCompleted = true;
    WaterGunToggle(false);
    if (raiseCompleted) onStageCompleted.Invoke();
    if (partID >= 0 && partID < static_cast<int>(scratchSurfaces.size()))
        if (engine::ScratchSurface* s = scratchSurfaces[partID].Get()) {
            s->SetInputEnabled(false);
            s->gameObject().SetActive(false);
        }
}

// Unlike StopPart, this raises the event while isCompleted is still false, and leaves isStarted
// and the surfaces alone.
void ScratchChore::CompleteMoss() {
    if (isCompleted) return;
    onStageCompleted.Invoke();
    WaterGunToggle(false);
    isCompleted = true;
    OnTaskComplete(_stage ? _stage->taskId : 0);
    if (_stage)
        if (engine::GameObject* sparkles = _stage->_sparkles.Get()) sparkles->SetActive(true);
}

void ScratchChore::ChangeTask(float delay) {
    // With a delay of 2 and ViewSparklesNextTask, the framing changes at 2 s and LoadTaskWithDelay
    // is called at 3.5 s with nextTaskDelay on top.
    engine::Tweens::DelayedCall(this, delay, [this] {
        NextCameraView();
        if (rules_.moveOn == Rules::MoveOn::ViewOnly) return;
        // The stage's last chore leaves the close-up and the sparkles to the stage ending.
        const bool last = _stage && _stage->IsOnLastTask();
        if (_stage && !last)
            if (engine::GameObject* sparkles = _stage->_sparkles.Get()) sparkles->SetActive(true);
        // `last` is carried over by value, so the sparkles and the step after them follow the same
        // answer.
        engine::Tweens::DelayedCall(this, 1.5f, [this, last] {
            if (!_stage) return;
            if (rules_.moveOn == Rules::MoveOn::ViewSparklesMainViewNext && !last) {
                _stage->ChangeActivityView(true);
                _stage->LoadTaskWithDelay(0.5f);
            } else {
                // The last chore of a ViewSparklesMainViewNext member also lands here, and so
                // waits nextTaskDelay instead of the fixed 0.5 s.
                _stage->LoadTaskWithDelay(rules_.nextTaskDelay);
            }
        });
    });
}

void ScratchChore::MoveGunAway() {
    ShowSpray(false);
    // StopPart may have hidden the tool, and a hidden one would not be seen leaving.
    WaterGunToggle(true);
    DisableInputs();
    if (Tool* t = tool.Get()) {
        engine::Transform& tr = t->transform();
        engine::Tweens::LocalMove(tr, tr.localPosition() + engine::Vec3{20, 0, 0}, 0.5f);
    }
}

void ScratchChore::WaterGunToggle(bool active) {
    if (Tool* t = tool.Get()) t->gameObject().SetActive(active);
}

void ScratchChore::WaterGunParticlesToggle(bool active) {
    ShowSpray(active);
}

void ScratchChore::ShowSpray(bool on) {
    // PlayFrame may ask for the same state frame after frame; SetActive is called only on a
    // change.
    if (engine::GameObject* s = spray.Get(); s && s->activeSelf() != on) s->SetActive(on);
}

// A layer is dirty while its controller still offers a rub point. Hidden layers, such as those
// StopPart has put away, are passed over.
ScratchController* ScratchChore::DirtyLayer(engine::Vec3& point) const {
    for (const auto& surface : scratchSurfaces) {
        engine::ScratchSurface* s = surface.Get();
        if (!s || !s->gameObject().activeInHierarchy()) continue;
        auto* controller = s->gameObject().GetComponent<ScratchController>();
        if (controller && controller->NextRubPoint(point)) return controller;
    }
    return nullptr;
}

Task::PlayHint ScratchChore::Hint() const {
    PlayHint hint;
    engine::Vec3 point;
    // A tool only the scene can release is not worth grabbing before it is.
    const bool waitForScene = rules_.unlock == Rules::Unlock::Never && tool && !ToolUnlocked();
    ScratchController* layer =
        isStarted && !isCompleted && !waitForScene ? DirtyLayer(point) : nullptr;
    // Busy covers the slide, a locked tool and a chore not yet started; once completed, the hint
    // is neither a rub nor busy.
    if (!layer || !RubSweep(*layer, "rub", hint)) hint.busy = !isCompleted;
    return hint;
}
