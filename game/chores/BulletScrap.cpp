/*
 * A grinding chore runs from the grinder's slide-in to the signal that the wall is smooth.
 * StartTask opens the surfaces to input and brings the grinder in, and Update then moves it and
 * its sparks with the finger. SetMudPart, bound for calls by name, ends the chore. The flag
 * isStarted gates the middle part: it is false during the slide and after the end, so Update and
 * Hint offer no grinding then.
 */
#include "game/chores/BulletScrap.h"

#include "engine/assets/field_codec.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/scratch/scratch_surface.h"
#include "engine/tween/tweens.h"
#include "game/chores/RubSweep.h"
#include "game/flow/Stage.h"
#include "game/scratch/ScratchController.h"
#include "game/tools/Tool.h"

namespace Quillmoth::Tidyvale::ModernHouseLawn {
namespace {
constexpr float kGrinderFrom = -20;
constexpr float kGrinderSeconds = 0.25f;
}  // namespace

void BulletScrap::OnEnable() {
    isTapped = false;
    isStarted = false;
}

void BulletScrap::StartTask(Stage* stage) {
    Task::StartTask(stage);
    isStarted = false;
    isTapped = false;
    onStageStarted.Invoke();
    WaterGunToggle(true);
    SetAllSurfaceInputs(true);
    engine::GameObject* grinder = buffMachine.Get();
    // Without a grinder there is no slide to wait for, so the chore counts as started at once.
    if (!grinder) {
        isStarted = true;
        return;
    }
    engine::Transform& t = grinder->transform();
    // The resting place is read before the shift, since the tween needs it as its target; the
    // grinder starts 20 to the left and returns in a quarter of a second.
    const engine::Vec3 rest = t.localPosition();
    t.SetLocalPosition(rest + engine::Vec3{kGrinderFrom, 0, 0});
    const engine::Ref<BulletScrap> self(this);
    engine::Tweens::LocalMove(t, rest, kGrinderSeconds).OnComplete([self] {
        BulletScrap* chore = self.Get();
        // SetMudPart may run during the slide; without this check the callback would set isStarted
        // again on a finished chore.
        if (!chore || chore->isCompleted) return;
        if (engine::GameObject* g = chore->buffMachine.Get())
            if (Tool* tool = g->GetComponent<Tool>()) tool->DisableMove(false);
        chore->isStarted = true;
    });
}

void BulletScrap::Update() {
    Task::Update();
    if (!isStarted || isCompleted) return;
    // A press that begins on the UI must not grind the wall behind it, so the surfaces stop taking
    // input until isTappedUp turns them on again.
    if (engine::Input::GetMouseButtonDown(0) && IsPointerOverUI()) {
        SetAllSurfaceInputs(false);
        return;
    }
    if (isTappedUp) SetAllSurfaceInputs(true);
    Sparks(isTapped);
    if (!isTapped) return;
    engine::GameObject* grinder = buffMachine.Get();
    if (!grinder) return;
    _mousePosition = Tool::PutUnderFinger(*grinder, _stage ? _stage->_mainCamera.Get() : nullptr);
}

void BulletScrap::SetMudPart() {
    isStarted = false;
    isTapped = false;
    isCompleted = true;
    Sparks(false);
    WaterGunToggle(false);
    onStageCompleted.Invoke();
    engine::Log::Info("Level2 Mud Removed");
}

void BulletScrap::WaterGunToggle(bool value) {
    if (engine::GameObject* g = buffMachine.Get()) g->SetActive(value);
}

void BulletScrap::Sparks(bool on) {
    // Update calls this every frame, so the object is switched only when its state really differs.
    if (engine::GameObject* s = chingariParticles.Get(); s && s->activeSelf() != on)
        s->SetActive(on);
}

Task::PlayHint BulletScrap::Hint() const {
    PlayHint hint;
    if (isStarted && !isCompleted)
        for (const auto& surface : scratchSurfaces) {
            engine::ScratchSurface* s = surface.Get();
            if (!s || !s->gameObject().activeInHierarchy()) continue;
            // The scene lets the patches take the finger once their framing is set.
            engine::GameObject* scratching = s->scratchingObject();
            if (!scratching || !scratching->activeInHierarchy()) continue;
            // The first patch for which RubSweep fills in the hint wins; if none does, the answer
            // is to wait until the chore is completed.
            if (auto* layer = s->gameObject().GetComponent<ScratchController>();
                layer && RubSweep(*layer, "grind", hint))
                return hint;
        }
    hint.busy = !isCompleted;
    return hint;
}

void BulletScrap::Bind(engine::ClassBuilder<BulletScrap>& c) {
    c.Base<Task>();
    c.Field("buffMachine", &BulletScrap::buffMachine)
        .Field("chingariParticles", &BulletScrap::chingariParticles)
        .Field("onStageStarted", &BulletScrap::onStageStarted)
        .Field("onStageCompleted", &BulletScrap::onStageCompleted)
        .Field("_mousePosition", &BulletScrap::_mousePosition)
        .Method("SetMudPart", &BulletScrap::SetMudPart)
        .Method("WaterGunToggle", &BulletScrap::WaterGunToggle);
}
}  // namespace Quillmoth::Tidyvale::ModernHouseLawn

ENGINE_REGISTER(Quillmoth::Tidyvale::ModernHouseLawn::BulletScrap)
