/*
 * Washes a gate in two parts with one water gun, on top of ScratchChore. SlideToolIn brings the
 * gun in with touches held off; after that Update reads the touch and passes the frame to
 * PlayFrame, which steers the gun and its spray. SetMudPart drives the change of parts: it blocks
 * Update through isDisableInput, glides the gun over and swaps the mud layers. The gun's move lock
 * is separate from the input lock, and a new press is what lifts it.
 */
#include "game/chores/GateMudInTwoParts.h"

#include <string>

#include "engine/assets/field_codec.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/tween/tweens.h"
#include "game/analytics/Analytics.h"
#include "game/flow/Stage.h"
#include "game/tools/Tool.h"

namespace Quillmoth::Tidyvale::ModernHouseLawn::Gate {

using Rules = ScratchChoreRules;
using Unlock = Rules::Unlock;
using Spray = Rules::Spray;

const Rules MudRemoval::kRules{
    .slideDelay = 0.5f, .unlock = Unlock::PointerDownOnly, .spray = Spray::TouchStartIfUnlocked};

MudRemoval::MudRemoval() : ScratchChore(kRules) {}

void MudRemoval::SlideToolIn() {
    WaterGunToggle(true);
    Tool* gun = tool.Get();
    if (!gun) {
        // The tween's completion is what lets touches in again, so without a gun it has to be done
        // here.
        EnableInputs();
        return;
    }
    engine::Transform& tr = gun->transform();
    // Read before the gun is displaced, because this is where the slide ends. With a slideFromX of
    // -20, a rest at x 1 starts from -19.
    const engine::Vec3 rest = tr.localPosition();
    tr.SetLocalPosition(rest + engine::Vec3{rules().slideFromX, 0, 0});
    const engine::Ref<Tool> gunRef(gun);
    const engine::Ref<MudRemoval> self(this);
    // No touch may count while the gun is still on its way in.
    engine::Tweens::LocalMove(tr, rest, rules().slideSeconds)
        .OnUpdate([self, gunRef] {
            // Repeated on each step of the slide, so inputs that something else switches on
            // halfway go off again.
            if (MudRemoval* chore = self.Get()) chore->DisableInputs();
            if (Tool* g = gunRef.Get()) g->DisableMove(true);
        })
        .OnComplete([self] {
            // Only the inputs come back here; the gun itself stays locked until Update sees a
            // press.
            if (MudRemoval* chore = self.Get()) chore->EnableInputs();
        });
}

void MudRemoval::Update() {
    // The whole frame waits while the gun travels, the touch reading included.
    if (!isStarted || isCompleted || isDisableInput) return;
    // The press is read straight from Input, so the gun is already free when PlayFrame moves it in
    // this same frame.
    if (Tool* gun = tool.Get(); gun && engine::Input::GetMouseButtonDown(0))
        gun->DisableMove(false);
    Task::Update();
    PlayFrame();
}

void MudRemoval::PlayFrame() {
    Tool* gun = tool.Get();
    // A finger held through the move to the second leaf counts as a new touch once the gun
    // is there: it takes the gun with it, as a fresh touch does.
    if (gun && isTappedDown) gun->DisableMove(false);
    // The release is handled before the press, so a frame that holds both ends with the spray on.
    if (isTappedUp) {
        SetAllSurfaceInputs(true);
        ShowSpray(false);
    }
    if (isTappedDown && ToolUnlocked()) ShowSpray(true);
    if (isTapped && ToolUnlocked()) gun->MoveTool();
}

void MudRemoval::SetMudPart(int partID) {
    // With two framings, parts 0 and 1 go on below and part 2 ends the chore. This check comes
    // first, so with a single framing part 1 would already be the end.
    if (partID >= static_cast<int>(_cameraViews.size())) {
        isCompleted = true;
        gameObject().SetActive(false);
        return;
    }
    if (partID == 1) {
        // Update returns at once while this is set, and Hint asks for a wait. Each branch below
        // has to clear it, or the second leaf could not be washed.
        isDisableInput = true;
        ReportPartEvents();
        isStarted = false;
        ShowSpray(false);
        DisableInputs();
        if (Tool* gun = tool.Get()) {
            gun->DisableMove(true);
            const engine::Ref<MudRemoval> self(this);
            // The target is a fixed local position, not an offset, so the gun arrives at the same
            // spot wherever the first leaf left it.
            engine::Tweens::LocalMove(gun->transform(), kSecondLeafGun, 0.5f).OnComplete([self] {
                if (MudRemoval* chore = self.Get()) {
                    chore->EnableInputs();
                    chore->isDisableInput = false;
                }
            });
        } else {
            EnableInputs();
            isDisableInput = false;
        }
    }
    // The layers change at once, while the gun is still travelling. Part 0 shows the first mud
    // layer and the still picture; part 1 shows the second layer alone.
    if (engine::GameObject* part = mudPart1.Get()) part->SetActive(partID == 0);
    if (engine::GameObject* part = mudPart2.Get()) part->SetActive(partID == 1);
    if (engine::GameObject* still = mudPart2Sprite.Get()) still->SetActive(partID == 0);
}

void MudRemoval::ReportPartEvents() {
    // The services hear both names in turn, the completion first.
    const std::string completed = Analytics::PlayEventName("L1_Mud1_Comp");
    const std::string started = Analytics::PlayEventName("L1_Mud2_Start");
    Analytics::LogFirebase(completed);
    Analytics::LogFirebase(started);
    Analytics::LogAppMetrica(completed);
    Analytics::LogAppMetrica(started);
    Analytics::LogGAComplete(completed);
    Analytics::LogGAStart(started);
}

void MudRemoval::OnNext() {
    // Does nothing until SetMudPart has gone past the last framing.
    if (isCompleted && _stage) _stage->LoadTaskWithDelay(1.5f);
}

Task::PlayHint MudRemoval::Hint() const {
    PlayHint hint = ScratchChore::Hint();
    // Only the kind and the busy flag are replaced; the rest of the base hint stays as it was.
    if (isDisableInput) {
        hint.kind = PlayHint::Kind::Wait;
        hint.busy = true;
    }
    return hint;
}

void MudRemoval::Bind(engine::ClassBuilder<MudRemoval>& c) {
    BindShared(c, {.changeTask = false});
    c.Field("mudPart1", &MudRemoval::mudPart1)
        .Field("mudPart2", &MudRemoval::mudPart2)
        .Field("mudPart2Sprite", &MudRemoval::mudPart2Sprite)
        .Field("isDisableInput", &MudRemoval::isDisableInput)
        .Method("OnNext", &MudRemoval::OnNext);
}

}  // namespace Quillmoth::Tidyvale::ModernHouseLawn::Gate

ENGINE_REGISTER(Quillmoth::Tidyvale::ModernHouseLawn::Gate::MudRemoval)
