/*
 * Runs a welding step: the player brings the welder to the first point, and the rest follows
 * without dragging. StartTask slides the welder in and sets isMovable; Update drags it until its
 * tip is in reach, then clears the flag. From there MoveParentToTarget, Arrived and FinalAction
 * form a loop over currentPoint, in which a welding head, where there is one, holds the loop until
 * FinalAction is called. After the last weld Leave slides the welder out and fits crackPart, and
 * Finish raises onStageCompleted.
 */
#include "game/chores/WeldingIronBar.h"

#include <algorithm>
#include <string>

#include "engine/assets/field_codec.h"
#include "engine/audio/audio_clip_codec.h"
#include "engine/audio/audio_source.h"
#include "engine/camera/camera.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/tween/tweens.h"
#include "game/chores/ContactCutter.h"
#include "game/chores/WeldingRotator.h"
#include "game/flow/Stage.h"
#include "game/hud/ProgressBar.h"
#include "game/hud/UIManager.h"
#include "game/items/ItemRemovalUtility.h"

namespace Tweens = engine::Tweens;
using engine::GameObject;
using engine::Ref;
using engine::Vec3;

namespace Quillmoth::Tidyvale::ModernHouseLawn {

namespace {
// The bot drags the welder at a steady pace.
constexpr float kDragUnitsPerSecond = 8;
// Keeps a drag from being almost instant when the welder already hangs near the point: 2 units
// would take 0.25 s and get 0.4.
constexpr float kShortestDrag = 0.4f;
}  // namespace

void WeldingIronBar::StartTask(Stage* stage) {
    Task::StartTask(stage);
    currentPoint = 0;
    isMovable = false;
    finished_ = leaving_ = false;
    onStageStarted.Invoke();
    GameObject* machine = weldingMachine.Get();
    if (machineMoverPoints.empty() || handHoldingPoints.empty() || !machine) {
        const std::string who = (stage ? stage->gameObject().name() + ": " : std::string()) +
                                "WeldingIronBar '" + gameObject().name() + "'";
        engine::Log::Error(
            who + ": machineMoverPoints has " + std::to_string(machineMoverPoints.size()) +
            " entries and handHoldingPoints " + std::to_string(handHoldingPoints.size()) +
            (machine ? "" : " and weldingMachine is not set") +
            "; with nowhere to weld the welder leaves and the part is fitted");
        // Leave copes with a null welder by fitting the part at once, so the stage can still
        // complete.
        Leave();
        return;
    }
    engine::Transform& t = machine->transform();
    const Vec3 rest = t.localPosition();
    machine->SetActive(false);
    t.SetLocalPosition(rest + Vec3{kSlideFrom, 0, 0});
    machine->SetActive(true);
    Tweens::LocalMove(t, rest, kSlideSeconds).OnComplete([self = Ref<WeldingIronBar>(this)] {
        WeldingIronBar* c = self.Get();
        if (!c) return;
        // Not before the slide is over, or the finger and the tween would both set the welder's
        // position.
        c->isMovable = true;
        if (GameObject* hand = c->handHolding.Get()) {
            if (GameObject* point = c->handHoldingPoints[c->currentPoint].Get())
                hand->transform().SetPosition(point->transform().position());
            hand->SetActive(true);
        }
        c->EnableInputs();
    });
}

// Zero without a head, so that reach is then measured from the welder's own position.
Vec3 WeldingIronBar::TipOffset() const {
    const GameObject* machine = weldingMachine.Get();
    const WeldingRotator* tip = _childRotator.Get();
    if (!machine || !tip) return {};
    return tip->transform().position() - machine->transform().position();
}

void WeldingIronBar::Update() {
    Task::Update();
    GameObject* machine = weldingMachine.Get();
    if (!isStarted || !isMovable || !isTapped || !machine) return;
    if (currentPoint < 0 || currentPoint >= static_cast<int>(handHoldingPoints.size())) return;
    const GameObject* target = handHoldingPoints[currentPoint].Get();
    if (!target) return;
    // Also stores the measured distance in `distance`.
    auto reach = [&] {
        const Vec3 tip = machine->transform().position() + TipOffset();
        distance = Vec3::Distance(target->transform().position(), tip);
        return distance <= kReachDistance;
    };
    // Measured before the move as well: a tip already in reach is taken over without a jump to the
    // finger.
    if (!reach()) {
        engine::Camera* camera = _stage ? _stage->_mainCamera.Get() : engine::Camera::main();
        if (!camera) return;
        const Vec3 finger =
            camera->ScreenToWorldPoint(Vec3(engine::Input::mousePosition().xy(), 0));
        _mousePosition = {finger.x, finger.y, 0};
        machine->transform().SetPosition({finger.x, finger.y + kAboveFinger, 0});
        // Brought near on this frame: it takes over now, even if the finger lifts next.
        if (!reach()) return;
    }
    // Hands the welder to the tweens. Only StartTask's slide sets this again, so one drag serves
    // the whole run, however many welds follow.
    isMovable = false;
    MoveParentToTarget();
}

void WeldingIronBar::MoveParentToTarget() {
    if (GameObject* hand = handHolding.Get()) hand->SetActive(false);
    GameObject* machine = weldingMachine.Get();
    if (!machine || currentPoint < 0 || currentPoint >= WeldCount()) return;
    const GameObject* point = machineMoverPoints[currentPoint].Get();
    // A missing point tweens the welder to where it already is, so the step still takes
    // _moveDuration and Arrived still comes; returning here would stall the loop.
    const Vec3 to = point ? point->transform().position() : machine->transform().position();
    Tweens::Move(machine->transform(), to, _moveDuration)
        .SetEase(engine::Ease::InOutQuad)
        .OnComplete([self = Ref<WeldingIronBar>(this)] {
            if (WeldingIronBar* c = self.Get()) c->Arrived();
        });
}

void WeldingIronBar::Arrived() {
    if (WeldingRotator* head = _childRotator.Get()) {
        // The loop rests here until FinalAction is called; nothing in this class counts the head's
        // time.
        head->RunFullAnimationCycle(1);
        return;
    }
    FinalAction();  // no head to weld with: on to the next point
}

void WeldingIronBar::FinalAction() {
    // A call that comes late, after the welder has begun to leave, must not count another weld or
    // run Leave twice.
    if (leaving_ || finished_) return;
    ++currentPoint;
    engine::Log::Info("Final Action: " + std::to_string(currentPoint));
    // The bar fills a step with each weld.
    if (UIManager* hud = UIManager::Instance; hud && hud->_progressBar.Get() && WeldCount() > 0)
        hud->_progressBar->UpdateProgress(static_cast<float>(std::min(currentPoint, WeldCount())) /
                                          static_cast<float>(WeldCount()));
    // With a WeldCount of three the calls bring currentPoint to 1, 2 and 3: the bar shows a third,
    // two thirds and full, and the third call leaves.
    if (currentPoint >= WeldCount()) {
        engine::Log::Info("All animations finished!");
        Leave();
        return;
    }
    Tweens::DelayedCall(this, kNextPointDelay, [this] { MoveParentToTarget(); });
}

void WeldingIronBar::Leave() {
    leaving_ = true;
    isMovable = false;
    // Set before the slide out and the fitting; onStageCompleted waits for both.
    isCompleted = true;
    if (GameObject* hand = handHolding.Get()) hand->SetActive(false);
    const Ref<WeldingIronBar> self(this);
    // Shared by two paths: run at once when the welder is not on show, otherwise after its slide.
    // It holds only a Ref, since this object may be gone by then.
    auto fit = [self] {
        WeldingIronBar* c = self.Get();
        if (!c) return;
        if (GameObject* machine = c->weldingMachine.Get()) machine->SetActive(false);
        ItemRemovalUtility::Place(ContactCutter::kFitIn, c->crackPart.Get(), "",
                                  c->breakingBonetSfx.Get(), c->tapesOut, c->tapesOut, [self] {
                                      if (WeldingIronBar* w = self.Get()) w->Finish();
                                  });
    };
    GameObject* machine = weldingMachine.Get();
    if (!machine || !machine->activeInHierarchy()) return fit();
    engine::Transform& t = machine->transform();
    Tweens::LocalMove(t, t.localPosition() + Vec3{kSlideFrom, 0, 0}, kLeaveSeconds).OnComplete(fit);
}

void WeldingIronBar::Finish() {
    if (finished_) return;
    finished_ = true;
    onStageCompleted.Invoke();
}

// While the welder slides or welds and while the part is fitted there is nothing to press, so the
// hint is a busy wait; a drag is offered only while isMovable is set.
Task::PlayHint WeldingIronBar::Hint() const {
    PlayHint wait;
    wait.busy = !finished_;
    wait.progress = "weld " + std::to_string(currentPoint);
    const GameObject* machine = weldingMachine.Get();
    if (!isStarted || !isMovable || !machine || handHoldingPoints.empty()) return wait;
    const GameObject* target = handHoldingPoints[currentPoint].Get();
    if (!target) return wait;
    // The finger goes down under the welder and drags it until its tip is on the point.
    const Vec3 above{0, kAboveFinger, 0};
    const Vec3 from = machine->transform().position() - above;
    // Undoes Update's placing: with the target at {2, 1, 0} and a tip offset of {-1, -0.5, 0} the
    // welder must stand at {3, 1.5, 0}, and the finger kAboveFinger below that.
    const Vec3 to = target->transform().position() - TipOffset() - above;
    const float seconds = std::max(Vec3::Distance(from, to) / kDragUnitsPerSecond, kShortestDrag);
    PlayHint drag = PlayHint::Stroke({from, to}, seconds, "drag the welder to the first weld");
    drag.progress = wait.progress;
    return drag;
}

// As bound methods, MoveParentToTarget and FinalAction can be called from a scene at a moment this
// class does not choose; the checks near their start allow for that.
void WeldingIronBar::Bind(engine::ClassBuilder<WeldingIronBar>& c) {
    c.Base<Task>();
    c.Field("weldingMachine", &WeldingIronBar::weldingMachine)
        .Field("handHolding", &WeldingIronBar::handHolding)
        .Field("handHoldingPoints", &WeldingIronBar::handHoldingPoints)
        .Field("machineMoverPoints", &WeldingIronBar::machineMoverPoints)
        .Field("onStageStarted", &WeldingIronBar::onStageStarted)
        .Field("onStageCompleted", &WeldingIronBar::onStageCompleted)
        .Field("_moveDuration", &WeldingIronBar::_moveDuration)
        .Field("_childRotator", &WeldingIronBar::_childRotator)
        .Field("breakingBonetSfx", &WeldingIronBar::breakingBonetSfx)
        .Field("tapesOut", &WeldingIronBar::tapesOut)
        .Field("crackPart", &WeldingIronBar::crackPart)
        .Field("_mousePosition", &WeldingIronBar::_mousePosition)
        .Field("currentPoint", &WeldingIronBar::currentPoint)
        .Method("MoveParentToTarget", &WeldingIronBar::MoveParentToTarget)
        .Method("FinalAction", &WeldingIronBar::FinalAction);
}

}  // namespace Quillmoth::Tidyvale::ModernHouseLawn

ENGINE_REGISTER(Quillmoth::Tidyvale::ModernHouseLawn::WeldingIronBar)
