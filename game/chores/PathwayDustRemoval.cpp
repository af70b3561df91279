/*
 * Runs a blower chore as a scratch chore with its own entry, frame handling and exit. StartTask
 * silences everything and slides the tool in, and input opens only when it arrives. From then on
 * PlayFrame switches sound, spray and collision together through Blow, following the finger.
 * CheckCompletion asks the dust layer for its state, raises the leaf event and sends the tool
 * away; the game object stays active until that flight ends, so PlayFrame can still silence the
 * blower.
 */
#include "game/chores/PathwayDustRemoval.h"

#include "engine/assets/field_codec.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/tween/tweens.h"
#include "game/scratch/ScratchController.h"

namespace Quillmoth::Tidyvale::ModernHouseLawn {

using Rules = ScratchChoreRules;

// Keeps its frame handling after completion, to keep the blower quiet on its way out.
const Rules PathwayDustRemoval::kRules{.spray = Rules::Spray::HeldElseOff,
                                       .resetsStartedOnEnable = false,
                                       .playsAfterCompletion = true};

PathwayDustRemoval::PathwayDustRemoval() : ScratchChore(kRules) {}

// The resting place is read before the tool is moved to kEntryPoint, because the tween needs it as
// its target. Without a tool there is no entry to wait for, and input opens at once.
void PathwayDustRemoval::StartTask(Stage* stage) {
    Task::StartTask(stage);
    isStarted = false;
    WaterGunToggle(true);
    if (engine::AudioSource* audio = blowerAudioSource.Get()) audio->SetMute(true);
    ShowSpray(false);
    if (engine::GameObject* collision = blowCollision.Get()) collision->SetActive(false);
    onStageStarted.Invoke();
    Tool* blower = tool.Get();
    if (!blower) {
        EnableInputs();
        return;
    }
    engine::Transform& t = blower->transform();
    const engine::Vec3 rest = t.position();
    t.SetPosition(kEntryPoint);
    // The tween ends half a second later, when the tool or the chore may be gone, so the callback
    // looks both up again through references instead of keeping raw pointers.
    const engine::Ref<Tool> blowerRef(blower);
    const engine::Ref<PathwayDustRemoval> self(this);
    engine::Tweens::Move(t, rest, 0.5f).SetEase(engine::Ease::Linear).OnComplete([self, blowerRef] {
        if (Tool* b = blowerRef.Get()) b->DisableMove(false);
        if (PathwayDustRemoval* chore = self.Get()) chore->EnableInputs();
    });
}

// With a source present, its mute flag doubles as the record of whether the blower is blowing, so
// PlayFrame can call Blow(false) once on release instead of on each idle frame.
bool PathwayDustRemoval::Muted() const {
    const engine::AudioSource* audio = blowerAudioSource.Get();
    return !audio || audio->mute();
}

void PathwayDustRemoval::Blow(bool on) {
    if (engine::AudioSource* audio = blowerAudioSource.Get()) audio->SetMute(!on);
    ShowSpray(on);
    if (engine::GameObject* collision = blowCollision.Get()) collision->SetActive(on);
}

void PathwayDustRemoval::PlayFrame() {
    if (isCompleted) {
        // The blower is on its way out: keep it quiet whatever the finger does.
        if (!Muted() || (spray.Get() && spray->activeSelf())) Blow(false);
        return;
    }
    Tool* blower = tool.Get();
    if (blower && engine::Input::GetMouseButtonDown(0)) blower->DisableMove(false);
    if (isTappedUp) SetAllSurfaceInputs(true);
    if (isTapped) {
        Blow(true);
        if (blower) blower->MoveTool();
    } else if (!Muted()) {
        Blow(false);
    }
}

// May be called repeatedly: it returns until the dust layer is complete, and isCompleted is set
// before anything is raised, so the ending runs once.
void PathwayDustRemoval::CheckCompletion() {
    ScratchController* dust = dustScratchController.Get();
    if (isCompleted || !dust || !dust->IsCompleted()) return;
    isCompleted = true;
    // Goes through the virtual getter so that a derived chore raises its own event; naming
    // removeLeafs here would always pick this class's.
    LeavesEvent().Raise();
    Tool* blower = tool.Get();
    if (!blower) {
        onStageCompleted.Invoke();
        gameObject().SetActive(false);
        return;
    }
    engine::Transform& t = blower->transform();
    const engine::Ref<PathwayDustRemoval> self(this);
    // Multiplying keeps the sign of x, so the tool leaves on the side where it stands: from 2 it
    // goes to 20, from -1.5 to -15.
    engine::Tweens::MoveX(t, t.position().x * 10, 0.5f).OnComplete([self] {
        if (PathwayDustRemoval* chore = self.Get()) {
            chore->onStageCompleted.Invoke();
            chore->gameObject().SetActive(false);
        }
    });
}

// BindDust is a template so that both chores register the same members, each under its own type.
void PathwayDustRemoval::Bind(engine::ClassBuilder<PathwayDustRemoval>& c) {
    BindDust(c);
}

void BlowLeavesAndDust::Bind(engine::ClassBuilder<BlowLeavesAndDust>& c) {
    BindDust(c);
}

}  // namespace Quillmoth::Tidyvale::ModernHouseLawn

ENGINE_REGISTER(Quillmoth::Tidyvale::ModernHouseLawn::PathwayDustRemoval)
ENGINE_REGISTER(Quillmoth::Tidyvale::ModernHouseLawn::BlowLeavesAndDust)
