/*
 * Two cutter chores on top of ScratchChore, each handing its own row of rules to the base
 * constructor. PathwayGrassCut works over several strips: each call to Complete counts the strips
 * that are finished and still showing, hides them, and ends the chore when the count reaches the
 * length of the strip list. The ending reports first, then drives the cutter out of the picture
 * and switches the chore off. ShrubsCutting adds only a log line to the part change and a stored
 * look for the fence.
 */
#include "game/chores/CutterChores.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/scratch/scratch_surface.h"
#include "engine/tween/tweens.h"
#include "game/flow/Stage.h"
#include "game/hud/ProgressBar.h"
#include "game/hud/UIManager.h"
#include "game/looks/UpdatedSprites.h"
#include "game/scratch/ScratchController.h"
#include "game/tools/Tool.h"

using Rules = ScratchChoreRules;

// Both cutters come in from 20 units to the left over a quarter of a second, throw clippings
// exactly while the finger is down, and return to the overview before the next task. They
// differ in when the cutter is freed: the grass cutter once it has arrived, the shears before
// they move in.
const Rules PathwayGrassCut::kRules{.slideFromX = -20,
                                    .slideSeconds = 0.25f,
                                    .unlock = Rules::Unlock::AfterSlide,
                                    .spray = Rules::Spray::HeldElseOff,
                                    .moveOn = Rules::MoveOn::ViewSparklesMainViewNext,
                                    .nextTaskDelay = 0.5f};
namespace Quillmoth::Gearloft::BusLevel {
const Rules ShrubsCutting::kRules{.slideFromX = -20,
                                  .slideSeconds = 0.25f,
                                  .unlock = Rules::Unlock::BeforeSlide,
                                  .spray = Rules::Spray::HeldElseOff,
                                  .moveOn = Rules::MoveOn::ViewSparklesMainViewNext,
                                  .nextTaskDelay = 0.5f};
}

PathwayGrassCut::PathwayGrassCut() : ScratchChore(kRules) {}

void PathwayGrassCut::StartTask(Stage* stage) {
    // Complete adds to this count and compares it with the list, so a count left from an earlier
    // run would end the new one too early.
    scratchCounter = 0;
    ScratchChore::StartTask(stage);
}

void PathwayGrassCut::Complete() {
    if (isCompleted) return;
    for (const auto& ref : scratchSurfaces) {
        engine::ScratchSurface* surface = ref.Get();
        // A strip is hidden as soon as it is counted, so an active one has not been counted yet.
        // With three strips, a call that finds two finished makes the count 2, and a later call
        // that finds the third makes it 3.
        if (!surface || !surface->gameObject().activeSelf()) continue;
        const auto* controller = surface->gameObject().GetComponent<ScratchController>();
        if (!controller || !controller->IsCompleted()) continue;
        ++scratchCounter;
        engine::Log::Info("Scratch Counter is " + std::to_string(scratchCounter));
        surface->gameObject().SetActive(false);
    }
    // The target is the whole list, so each entry has to be a showing strip with a
    // ScratchController.
    if (scratchCounter < static_cast<int>(scratchSurfaces.size())) return;
    // Set before the event below, so that a listener calling Complete again returns at the first
    // line.
    isCompleted = true;
    ShowSpray(false);
    ReportIfLastTask();
    onStageCompleted.Invoke();
    if (UIManager* hud = UIManager::Instance; hud && hud->_progressBar.Get())
        hud->_progressBar->UpdateProgress(1);
    if (_stage)
        if (engine::GameObject* sparkles = _stage->_sparkles.Get()) sparkles->SetActive(true);
    Tool* cutter = tool.Get();
    // Without a cutter there is no drive-off to wait for, so the chore goes off at once.
    if (!cutter) {
        gameObject().SetActive(false);
        return;
    }
    engine::Transform& t = cutter->transform();
    const engine::Ref<PathwayGrassCut> self(this);
    // The side depends on the sign of the cutter's world x: from 2 it drives to 60, from -1 to
    // -30. The chore stays active until the move ends, and the callback looks it up again because
    // it may be gone by then.
    engine::Tweens::MoveX(t, t.position().x * 30, 0.5f).OnComplete([self] {
        if (PathwayGrassCut* chore = self.Get()) chore->gameObject().SetActive(false);
    });
}

void PathwayGrassCut::Bind(engine::ClassBuilder<PathwayGrassCut>& c) {
    BindShared(c, {.tool = "grassMachine", .spray = "grassParticles", .completion = ""});
    c.Field("scratchCounter", &PathwayGrassCut::scratchCounter)
        .Method("Complete", &PathwayGrassCut::Complete);
}

namespace Quillmoth::Gearloft::BusLevel {
ShrubsCutting::ShrubsCutting() : ScratchChore(kRules) {}

void ShrubsCutting::SetMudPart(int partID) {
    ScratchChore::SetMudPart(partID);
    engine::Log::Info("Level2 Mud Removed");
}

void ShrubsCutting::UpdateFence() {
    UpdatedSprites::UpdateAsset(SpritesType::Fence, 0, 0);
}

void ShrubsCutting::Bind(engine::ClassBuilder<ShrubsCutting>& c) {
    BindShared(c, {.tool = "buffMachine", .spray = "buffParticles"});
    c.Method("UpdateFence", &ShrubsCutting::UpdateFence);
}
}  // namespace Quillmoth::Gearloft::BusLevel

ENGINE_REGISTER(PathwayGrassCut)
ENGINE_REGISTER(Quillmoth::Gearloft::BusLevel::ShrubsCutting)
