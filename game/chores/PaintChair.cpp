/*
 * Plays the seat-buffing chore from the buffer's entry to the fitted cushion. StartTask slides the
 * tool in with inputs off, Update then moves it and shows its spray while the finger is down, and
 * SetMudPart ends the buffing and starts the cushion through PlaceCover. The isStarted and
 * isCompleted flags gate these stages: Update and Hint work only between the two. Later steps run
 * from tween callbacks, so their delays decide the order.
 */
#include "game/chores/PaintChair.h"

#include "engine/assets/field_codec.h"
#include "engine/audio/audio_clip_codec.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/scratch/scratch_surface.h"
#include "engine/tween/tweens.h"
#include "game/chores/RubSweep.h"
#include "game/flow/Stage.h"
#include "game/items/ItemRemovalUtility.h"
#include "game/scratch/ScratchController.h"
#include "game/tools/Tool.h"

namespace Quillmoth::Gearloft::BusLevel {
namespace {
constexpr float kToolSide = -20;  // the buffer comes from and leaves to the left
constexpr float kToolSeconds = 0.25f;
// Longer than kToolSeconds, so the buffer has finished sliding out before the cushion starts and
// the tool is hidden.
constexpr float kCushionAfter = 1.0f;
constexpr float kCompletedAfterCushion = 1.0f;
// The cushion: in from 20 to the right at scale 1.2, through a dip 3 below, half a second a leg.
constexpr CoverMoveShape kCushionShape{.name = "PaintChair cushion",
                                       .sideDistance = 20,
                                       .dip = 3,
                                       .toDipSeconds = 0.5f,
                                       .finalSeconds = 0.5f};
}  // namespace

void PaintChair::StartTask(Stage* stage) {
    Task::StartTask(stage);
    isStarted = false;
    onStageStarted.Invoke();
    DisableInputs();
    WaterGunToggle(true);
    // Without a tool there is no arrival to wait for, so the inputs open at once; otherwise the
    // player could never start.
    Tool* tool = buffMachine.Get();
    if (!tool) {
        EnableInputs();
        return;
    }
    engine::Transform& t = tool->transform();
    // The scene position is the goal of the slide and must be read before the tool is shifted.
    // With a rest X of 3 the tool starts at -17 and is back at 3 after a quarter of a second.
    const engine::Vec3 rest = t.localPosition();
    t.SetLocalPosition(rest + engine::Vec3{kToolSide, 0, 0});
    const engine::Ref<PaintChair> self(this);
    const engine::Ref<Tool> toolRef(tool);
    engine::Tweens::LocalMove(t, rest, kToolSeconds).OnComplete([self, toolRef] {
        if (Tool* arrived = toolRef.Get()) arrived->DisableMove(false);
        // The seat may have been completed during the slide; opening the inputs then would let the
        // player rub a finished chore.
        if (PaintChair* chore = self.Get(); chore && !chore->isCompleted) chore->EnableInputs();
    });
}

void PaintChair::Update() {
    Task::Update();
    if (!isStarted || isCompleted) return;
    Tool* tool = buffMachine.Get();
    const bool pressed = engine::Input::GetMouseButtonDown(0);
    if (pressed && tool) tool->DisableMove(false);
    // A press on the UI must not rub the seat beneath it. The surfaces stay off until the finger
    // lifts, when isTappedUp turns them on again.
    if (pressed && IsPointerOverUI()) {
        SetAllSurfaceInputs(false);
        return;
    }
    if (isTappedUp) SetAllSurfaceInputs(true);
    WaterGunParticlesToggle(isTapped);
    if (isTapped && tool) tool->MoveTool();
}

void PaintChair::WaterGunToggle(bool value) {
    if (Tool* tool = buffMachine.Get()) tool->gameObject().SetActive(value);
}

void PaintChair::WaterGunParticlesToggle(bool value) {
    // Update calls this each frame while the chore runs, so the object is touched only when its
    // state really changes.
    if (engine::GameObject* p = buffParticles.Get(); p && p->activeSelf() != value)
        p->SetActive(value);
}

void PaintChair::SetMudPart(int partID) {
    if (isCompleted) {
        engine::Log::Info(gameObject().name() + ": the seat is already clean");
        return;
    }
    // Both flags are set before anything else, so a repeated call stops at the check above and
    // Update no longer moves the tool.
    isStarted = false;
    isCompleted = true;
    // Update returns early from now on and would not hide the spray, so it is switched off here.
    WaterGunParticlesToggle(false);
    if (Tool* tool = buffMachine.Get()) {
        engine::Transform& t = tool->transform();
        // The exit is measured from where the finger left the tool, not from its rest position:
        // from X 5 it goes to -15.
        engine::Tweens::LocalMove(t, t.localPosition() + engine::Vec3{kToolSide, 0, 0},
                                  kToolSeconds);
    }
    engine::Log::Info("Level2 Mud Removed");
    // An index outside the list only skips the switching off of a surface; the chore is completed
    // and the cushion comes all the same.
    if (partID >= 0 && partID < static_cast<int>(scratchSurfaces.size()))
        if (engine::ScratchSurface* s = scratchSurfaces[partID].Get()) {
            s->SetInputEnabled(false);
            s->gameObject().SetActive(false);
        }
    engine::Tweens::DelayedCall(this, kCushionAfter, [this] {
        PlaceCover(newCushion.Get(), "");
        WaterGunToggle(false);
    });
}

void PaintChair::PlaceCover(engine::GameObject* moveObj, const std::string& placingEvent) {
    // The placing outlasts this call, so its callback holds a Ref and gives up when the chore is
    // gone.
    const engine::Ref<PaintChair> self(this);
    ItemRemovalUtility::Place(
        kCushionShape, moveObj, placingEvent, bumperSfx.Get(), itemOut, cushionPlace, [self] {
            PaintChair* chore = self.Get();
            if (!chore) return;
            if (chore->_stage)
                if (engine::GameObject* s = chore->_stage->_sparkles.Get()) s->SetActive(true);
            engine::Tweens::DelayedCall(chore, kCompletedAfterCushion,
                                        [chore] { chore->onStageCompleted.Invoke(); });
        });
}

Task::PlayHint PaintChair::Hint() const {
    PlayHint hint;
    if (isStarted && !isCompleted)
        for (const auto& surface : scratchSurfaces) {
            // SetMudPart deactivates the surface it is given, so a cleaned one is passed over
            // here. The first active layer that yields a sweep supplies the hint.
            engine::ScratchSurface* s = surface.Get();
            auto* layer = s && s->gameObject().activeInHierarchy()
                              ? s->gameObject().GetComponent<ScratchController>()
                              : nullptr;
            if (layer && RubSweep(*layer, "buff", hint)) return hint;
        }
    hint.busy = true;  // the buffer is on its way, or the cushion
    return hint;
}

void PaintChair::Bind(engine::ClassBuilder<PaintChair>& c) {
    c.Base<Task>();
    c.Field("buffMachine", &PaintChair::buffMachine)
        .Field("buffParticles", &PaintChair::buffParticles)
        .Field("newCushion", &PaintChair::newCushion)
        .Field("onStageStarted", &PaintChair::onStageStarted)
        .Field("onStageCompleted", &PaintChair::onStageCompleted)
        .Field("bumperSfx", &PaintChair::bumperSfx)
        .Field("itemOut", &PaintChair::itemOut)
        .Field("cushionPlace", &PaintChair::cushionPlace)
        .Method("WaterGunToggle", &PaintChair::WaterGunToggle)
        .Method("WaterGunParticlesToggle", &PaintChair::WaterGunParticlesToggle)
        .Method("SetMudPart", &PaintChair::SetMudPart);
}
}  // namespace Quillmoth::Gearloft::BusLevel

ENGINE_REGISTER(Quillmoth::Gearloft::BusLevel::PaintChair)
