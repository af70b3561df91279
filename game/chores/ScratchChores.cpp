/*
 * Defines the members of the rub-until-clean family, almost entirely as data. Each constructor
 * hands its kRules to ScratchChore, which does the playing, and each Bind passes BindShared the
 * names its scenes use. PathwayMudRemoval alone adds a step of its own. Designated initializers
 * must keep the order in which ScratchChoreRules and Names declare their fields.
 */
#include "game/chores/ScratchChores.h"

#include "engine/assets/field_codec.h"
#include "engine/core/game_object.h"
#include "engine/tween/tweens.h"

using Rules = ScratchChoreRules;
using Unlock = Rules::Unlock;
using Spray = Rules::Spray;
using MoveOn = Rules::MoveOn;

// The family at a glance: one row per chore, only what differs from the defaults (tool
// slides in from 20 to the right over 0.5 s, unlocked when it arrives, ChangeTask only moves
// the camera).
namespace Quillmoth::Tidyvale::LivingRoom {
// The tool comes in from the left. Moving on by way of the overview always waits 0.5 s, so
// nextTaskDelay counts only for the stage's last chore, where it gives the same wait.
const Rules ScratchActivityHandler::kRules{.slideFromX = -20,
                                           .slideSeconds = 0.25f,
                                           .unlock = Unlock::BeforeSlide,
                                           .spray = Spray::WhileHeld,
                                           .moveOn = MoveOn::ViewSparklesMainViewNext,
                                           .nextTaskDelay = 0.5f,
                                           .resetsStartedOnEnable = false};
}
namespace Quillmoth::Tidyvale::ModernHouseLawn {
// The tool arrives locked and the first touch frees it in PlayFrame. nextTaskDelay keeps its 0.1,
// so the next task is asked for 1.5 s after the framing, with 0.1 s more to wait.
const Rules PathwayMudRemoval::kRules{.unlock = Unlock::PointerDownOnly,
                                      .spray = Spray::TouchStartOrMoved,
                                      .moveOn = MoveOn::ViewSparklesNextTask};
// The tool is unlocked while it still slides, but input opens only at the end of the slide.
const Rules GateMudRemoval::kRules{.unlock = Unlock::BeforeSlide,
                                   .spray = Spray::TouchStartOrMovedBefore};
// Neither the slide nor a touch unlocks this tool, and Hint reports busy until the scene does.
// HeldElseOff ignores the lock, so the spray can show while the tool stays put.
const Rules GateMossRemoval::kRules{
    .unlock = Unlock::Never, .spray = Spray::HeldElseOff, .playsAfterCompletion = true};
const Rules MudRemoval::kRules{.spray = Spray::TouchStartThenMoving,
                               .moveOn = MoveOn::ViewSparklesNextTask,
                               .resetsStartedOnEnable = false};
}  // namespace Quillmoth::Tidyvale::ModernHouseLawn
namespace Quillmoth::Tidyvale::ModernHouseBath {
// With the default ViewOnly, ChangeTask stops after the camera and loads no task.
const Rules MudRemoval::kRules{.spray = Spray::TouchStartOrMoved};
}
// Over the HUD only the dragging stops: the spray is switched before that check, so a touch
// starting there still turns it on.
const Rules MossRemoval::kRules{
    .slideSeconds = 0.3f, .spray = Spray::TouchStartThenMoving, .movesOnlyOffUi = true};
const Rules MossScrapping::kRules{.spray = Spray::HeldElseOff, .playsAfterCompletion = true};

namespace {
// The moss chores end through Complete() and leave moving on to the scene.
constexpr ScratchChore::Names kMossNames{.completion = "", .complete = true, .changeTask = false};
}  // namespace

namespace Quillmoth::Tidyvale::LivingRoom {
ScratchActivityHandler::ScratchActivityHandler() : ScratchChore(kRules) {}
void ScratchActivityHandler::Bind(engine::ClassBuilder<ScratchActivityHandler>& c) {
    // Scenes call it CompleteTask, yet it is SetMudPart and takes a part ID.
    BindShared(c, {.tool = "activityTool", .spray = "toolParticles", .completion = "CompleteTask"});
}
}  // namespace Quillmoth::Tidyvale::LivingRoom

namespace Quillmoth::Tidyvale::ModernHouseLawn {
PathwayMudRemoval::PathwayMudRemoval() : ScratchChore(kRules) {}
// BindShared binds the base's SetMudPart, but the method is virtual, so the scene's call reaches
// this override.
void PathwayMudRemoval::SetMudPart(int partID) {
    ScratchChore::SetMudPart(partID);
    const engine::Ref<engine::GameObject> planter = woodTree;
    // The lambda holds its own reference to the planter instead of the chore, and does nothing if
    // the planter is gone by then.
    engine::Tweens::DelayedCall(this, 1.0f, [planter] {
        if (engine::GameObject* tree = planter.Get()) tree->SetActive(true);
    });
}
void PathwayMudRemoval::Bind(engine::ClassBuilder<PathwayMudRemoval>& c) {
    BindShared(c, {});
    c.Field("woodTree", &PathwayMudRemoval::woodTree);
}

GateMudRemoval::GateMudRemoval() : ScratchChore(kRules) {}
void GateMudRemoval::Bind(engine::ClassBuilder<GateMudRemoval>& c) {
    BindShared(c, {.moveGunAway = true});
}

GateMossRemoval::GateMossRemoval() : ScratchChore(kRules) {}
void GateMossRemoval::Bind(engine::ClassBuilder<GateMossRemoval>& c) {
    // The empty completion name keeps SetMudPart unbound, so scenes can end this chore only
    // through Complete, which runs CompleteMoss.
    BindShared(c, kMossNames);
}

MudRemoval::MudRemoval() : ScratchChore(kRules) {}
void MudRemoval::Bind(engine::ClassBuilder<MudRemoval>& c) {
    BindShared(c, {});
}
}  // namespace Quillmoth::Tidyvale::ModernHouseLawn

namespace Quillmoth::Tidyvale::ModernHouseBath {
MudRemoval::MudRemoval() : ScratchChore(kRules) {}
void MudRemoval::Bind(engine::ClassBuilder<MudRemoval>& c) {
    BindShared(c, {.moveGunAway = true});
}
}  // namespace Quillmoth::Tidyvale::ModernHouseBath

MossRemoval::MossRemoval() : ScratchChore(kRules) {}
void MossRemoval::Bind(engine::ClassBuilder<MossRemoval>& c) {
    BindShared(c, kMossNames);
}

MossScrapping::MossScrapping() : ScratchChore(kRules) {}
void MossScrapping::Bind(engine::ClassBuilder<MossScrapping>& c) {
    // A copy, because kMossNames is constant and shared with the other moss chores; only the two
    // field names differ.
    ScratchChore::Names names = kMossNames;
    names.tool = "scrappingTool";
    names.spray = "scrappingParticles";
    BindShared(c, names);
}

// Registered under full names, which keeps the two MudRemoval classes apart.
ENGINE_REGISTER(Quillmoth::Tidyvale::LivingRoom::ScratchActivityHandler)
ENGINE_REGISTER(Quillmoth::Tidyvale::ModernHouseLawn::PathwayMudRemoval)
ENGINE_REGISTER(Quillmoth::Tidyvale::ModernHouseLawn::GateMudRemoval)
ENGINE_REGISTER(Quillmoth::Tidyvale::ModernHouseLawn::GateMossRemoval)
ENGINE_REGISTER(Quillmoth::Tidyvale::ModernHouseLawn::MudRemoval)
ENGINE_REGISTER(Quillmoth::Tidyvale::ModernHouseBath::MudRemoval)
ENGINE_REGISTER(MossRemoval)
ENGINE_REGISTER(MossScrapping)
