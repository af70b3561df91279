/*
 * Plays a sewing chore in a fixed chain: an outline asks for a tap, the tap runs the machine's
 * animation, then foam is fitted and the chore reports itself complete. StartTask must come first,
 * as it resets the state and hides the foam. From the tap on, a routine and then callbacks drive
 * each step, while playing_ keeps late or repeated triggers out.
 */
#include "game/chores/SewMachine.h"

#include "engine/animation/animator.h"
#include "engine/assets/field_codec.h"
#include "engine/audio/audio_clip_codec.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/tween/tweens.h"
#include "game/items/ItemRemovalUtility.h"

namespace Quillmoth::Tidyvale::LivingRoom {

void SewMachine::StartTask(Stage* stage) {
    Task::StartTask(stage);
    playing_ = false;
    onStageStarted.Invoke();
    if (engine::GameObject* foam = sofaFoam.Get()) {
        foam->SetActive(false);
        foam->transform().SetLocalPosition({0, 0, 0});
    }
    engine::Tweens::DelayedCall(this, kOutlineDelay, [this] {
        // A tap may arrive during the delay, so playing_ is checked again here; otherwise the
        // outline would reappear over the running machine.
        if (engine::GameObject* outline = sewMachineOutline.Get(); outline && !playing_)
            outline->SetActive(true);
    });
}

void SewMachine::MachinePlay() {
    if (playing_) return;
    playing_ = true;
    if (engine::GameObject* outline = sewMachineOutline.Get()) outline->SetActive(false);
    // The machine must be active before the routine reads its animator state.
    if (engine::Animator* machine = sewMachine.Get()) machine->gameObject().SetActive(true);
    if (engine::GameObject* cloth = cleanCloth.Get()) cloth->SetActive(true);
    sewing_ = StartRoutine(SewRoutine());
}

engine::Routine SewMachine::SewRoutine() {
    // The machine starts its sewing on the animator's next step.
    co_await engine::NextFrame{};
    // Stays 0 without a machine, so the wait is then kAfterSewing alone; a 2 s state waits 2 +
    // kAfterSewing.
    float seconds = 0;
    if (engine::Animator* machine = sewMachine.Get())
        seconds = machine->GetCurrentAnimatorStateInfo(0).length;
    co_await engine::WaitForSeconds{seconds + kAfterSewing};
    if (engine::Animator* machine = sewMachine.Get()) machine->gameObject().SetActive(false);
    sewing_ = {};
    FitFoam();
}

void SewMachine::FitFoam() {
    // The move's callback belongs to the foam; the chore may be gone by then.
    const engine::Ref<SewMachine> self(this);
    ItemRemovalUtility::PlaceCover(sofaFoam.Get(), "", sewMachineSound.Get(), itemPlace, itemExit,
                                   [self] {
                                       SewMachine* chore = self.Get();
                                       if (!chore) return;
                                       engine::Tweens::DelayedCall(chore, kAfterFoam, [chore] {
                                           // Set before the event fires, so listeners already see
                                           // the chore as completed.
                                           chore->isCompleted = true;
                                           chore->onStageCompleted.Invoke();
                                       });
                                   });
}

// Gives a tap only while the outline is visible. Before it appears, and from the tap until
// completion, the hint is busy; afterwards it is neither.
Task::PlayHint SewMachine::Hint() const {
    PlayHint hint;
    const engine::GameObject* outline = sewMachineOutline.Get();
    if (!playing_ && outline && outline->activeInHierarchy())
        return PlayHint::Tap(outline->transform().position(), "tap the sewing machine");
    hint.busy = !isCompleted;
    return hint;
}

// The quoted names are the binding keys, so renaming a C++ member must leave its string unchanged.
void SewMachine::Bind(engine::ClassBuilder<SewMachine>& c) {
    c.Base<Task>();
    c.Field("sewMachine", &SewMachine::sewMachine)
        .Field("sewMachineOutline", &SewMachine::sewMachineOutline)
        .Field("sofaFoam", &SewMachine::sofaFoam)
        .Field("cleanCloth", &SewMachine::cleanCloth)
        .Field("sewMachineSound", &SewMachine::sewMachineSound)
        .Field("itemPlace", &SewMachine::itemPlace)
        .Field("itemExit", &SewMachine::itemExit)
        .Field("onStageStarted", &SewMachine::onStageStarted)
        .Field("onStageCompleted", &SewMachine::onStageCompleted)
        .Method("MachinePlay", &SewMachine::MachinePlay);
}

}  // namespace Quillmoth::Tidyvale::LivingRoom

ENGINE_REGISTER(Quillmoth::Tidyvale::LivingRoom::SewMachine)
