#include "game/chores/ScrubChores.h"

#include "engine/assets/field_codec.h"
#include "engine/audio/audio_clip_codec.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/tween/tweens.h"
#include "game/chores/ScratchChores.h"
#include "game/flow/Stage.h"
#include "game/items/ItemRemovalUtility.h"
#include "game/scratch/ScratchController.h"

using Rules = ScrubChoreRules;
using Unlock = ScratchChoreRules::Unlock;
using Spray = ScratchChoreRules::Spray;
using MoveOn = ScratchChoreRules::MoveOn;
using Pointer = Rules::Pointer;
using Press = Rules::Press;

// The family at a glance: one row per chore, only what differs from the defaults (the task
// reads the finger, the tool follows through the overlay camera, nothing on the tool is
// pressed, and Complete() sends the tool out to the left over 1 s).
namespace {
// The foam brushes come from 10 to the right, foam on exactly while the finger is down, and
// the brush head squashes under the press.
constexpr ScratchChoreRules kBrushRub{
    .slideFromX = 10, .unlock = Unlock::BeforeSlide, .spray = Spray::HeldElseOff};
// The buffers play as the fireplace sponge: from 20 to the left, quickly, and back to the
// overview when done. (Its rules are constant data, there before any of these are made.)
const ScratchChoreRules kBuffRub = Quillmoth::Tidyvale::LivingRoom::ScratchActivityHandler::kRules;
const ScratchChoreRules kSinkBuffRub = [] {
    ScratchChoreRules r = kBuffRub;
    r.resetsStartedOnEnable = true;
    return r;
}();
// The bus buffer is put under the finger by the chore, so it is free once it is there.
const ScratchChoreRules kBusBuffRub = [] {
    ScratchChoreRules r = kSinkBuffRub;
    r.unlock = Unlock::AfterSlide;
    return r;
}();
}  // namespace

namespace Quillmoth::Tidyvale::LivingRoom {
const Rules BrushCleaning::kRules{.rub = kBrushRub, .press = Press::Squash};
const Rules LightSofaLayer::kRules{.rub = ScratchActivityHandler::kRules};
}  // namespace Quillmoth::Tidyvale::LivingRoom
namespace Quillmoth::Tidyvale::ModernHouseBath {
const Rules BrushCleaning::kRules{.rub =
                                      [] {
                                          ScratchChoreRules r = kBrushRub;
                                          r.unlock = Unlock::AfterSlide;
                                          return r;
                                      }(),
                                  .pointer = Pointer::Own,
                                  .holdsTouchedBuff = true,
                                  .press = Press::Squash};
const Rules BathSideBuff::kRules{.rub = kBuffRub};
const Rules SinkSideBuff::kRules{.rub = kSinkBuffRub};
}  // namespace Quillmoth::Tidyvale::ModernHouseBath
namespace Quillmoth::Tidyvale::ModernHouseLawn {
const Rules BrushCleaning::kRules{.rub = kBrushRub, .press = Press::Squash};
const Rules BusSideBuff::kRules{
    .rub = kBusBuffRub, .pointer = Pointer::Own, .holdsTouchedBuff = true};
// From a fixed point beside the view, straight; it leaves on the side it stands on.
const Rules SeatsSoap::kRules{.rub = {.slideFromX = kEntryX,
                                      .slideFromWorldPoint = true,
                                      .slideEase = engine::Ease::Linear,
                                      .unlock = Unlock::BeforeSlide,
                                      .spray = Spray::HeldElseOff},
                              .press = Press::Trigger,
                              .completeNeedsCleanLayer = true,
                              .exitSide = 0,
                              .exitSeconds = 0.5f};
}  // namespace Quillmoth::Tidyvale::ModernHouseLawn

namespace {
using Names = ScratchChore::Names;
constexpr Names kBrushNames{
    .tool = "foamCannon", .spray = "foamCannonParticle", .completion = "", .changeTask = false};
constexpr Names kBuffNames{.tool = "buffMachine", .spray = "buffParticles"};
}  // namespace

namespace Quillmoth::Tidyvale::LivingRoom {
BrushCleaning::BrushCleaning() : ScrubChore(kRules) {}
void BrushCleaning::Bind(engine::ClassBuilder<BrushCleaning>& c) {
    BindScrub(c, kBrushNames, "brushBone", true);
}

LightSofaLayer::LightSofaLayer() : ScrubChore(kRules) {}

void LightSofaLayer::CompleteTask(int partID) {
    StopPart(partID, false);
    engine::Tweens::DelayedCall(this, kOutlineDelay, [this] {
        if (engine::GameObject* outline = sofaOutline.Get()) outline->SetActive(true);
    });
}

void LightSofaLayer::RemoveSofa() {
    if (removing_) return;
    removing_ = true;
    if (engine::GameObject* outline = sofaOutline.Get()) outline->SetActive(false);
    // The removal's callback belongs to the cushion; the chore may be gone by then.
    const engine::Ref<LightSofaLayer> self(this);
    ItemRemovalUtility::RemoveCoverUpward(
        sofaCushion.Get(), "", removeAudio.Get(), itemExit, itemPlace, [self] {
            LightSofaLayer* chore = self.Get();
            if (!chore) return;
            if (engine::GameObject* cushion = chore->sofaCushion.Get()) cushion->SetActive(false);
            engine::Tweens::DelayedCall(chore, kAfterRemoval, [chore] {
                chore->onStageCompleted.Invoke();
                if (chore->_stage)
                    if (engine::GameObject* sparkles = chore->_stage->_sparkles.Get())
                        sparkles->SetActive(true);
            });
        });
}

Task::PlayHint LightSofaLayer::Hint() const {
    if (!isCompleted) return ScrubChore::Hint();
    const engine::GameObject* outline = sofaOutline.Get();
    if (removing_ || !outline || !outline->activeInHierarchy()) {
        PlayHint wait;
        wait.busy = true;
        return wait;
    }
    return PlayHint::Tap(outline->transform().position(), "tap the cushion's outline");
}

void LightSofaLayer::Bind(engine::ClassBuilder<LightSofaLayer>& c) {
    BindScrub(c, {.tool = "activityTool", .spray = "toolParticles", .completion = ""}, nullptr,
              false);
    c.Field("sofaCushion", &LightSofaLayer::sofaCushion)
        .Field("sofaOutline", &LightSofaLayer::sofaOutline)
        .Field("removeAudio", &LightSofaLayer::removeAudio)
        .Field("itemPlace", &LightSofaLayer::itemPlace)
        .Field("itemExit", &LightSofaLayer::itemExit)
        .Method("CompleteTask", &LightSofaLayer::CompleteTask)
        .Method("RemoveSofa", &LightSofaLayer::RemoveSofa);
}
}  // namespace Quillmoth::Tidyvale::LivingRoom

namespace Quillmoth::Tidyvale::ModernHouseBath {
BrushCleaning::BrushCleaning() : ScrubChore(kRules) {}
void BrushCleaning::Bind(engine::ClassBuilder<BrushCleaning>& c) {
    BindScrub(c, kBrushNames, "brushBone", true);
}

BathSideBuff::BathSideBuff() : ScrubChore(kRules) {}
void BathSideBuff::Bind(engine::ClassBuilder<BathSideBuff>& c) {
    BindScrub(c, kBuffNames, nullptr, false);
}

SinkSideBuff::SinkSideBuff() : ScrubChore(kRules) {}
void SinkSideBuff::Bind(engine::ClassBuilder<SinkSideBuff>& c) {
    BindScrub(c, kBuffNames, nullptr, false);
}
}  // namespace Quillmoth::Tidyvale::ModernHouseBath

namespace Quillmoth::Tidyvale::ModernHouseLawn {
BrushCleaning::BrushCleaning() : ScrubChore(kRules) {}
void BrushCleaning::Bind(engine::ClassBuilder<BrushCleaning>& c) {
    BindScrub(c, kBrushNames, "brushBone", true);
}

BusSideBuff::BusSideBuff() : ScrubChore(kRules) {}
void BusSideBuff::Bind(engine::ClassBuilder<BusSideBuff>& c) {
    BindScrub(c, kBuffNames, nullptr, false);
}

SeatsSoap::SeatsSoap() : ScrubChore(kRules) {}
void SeatsSoap::Bind(engine::ClassBuilder<SeatsSoap>& c) {
    BindScrub(
        c,
        {.tool = "sprayBottle", .spray = "sprayParticles", .completion = "", .changeTask = false},
        "sprayHandle", true);
    c.Field("isRight", &SeatsSoap::isRight)
        .Field("liquidScratchController", &ScrubChore::liquidLayer);
}
}  // namespace Quillmoth::Tidyvale::ModernHouseLawn

ENGINE_REGISTER(Quillmoth::Tidyvale::LivingRoom::BrushCleaning)
ENGINE_REGISTER(Quillmoth::Tidyvale::LivingRoom::LightSofaLayer)
ENGINE_REGISTER(Quillmoth::Tidyvale::ModernHouseBath::BrushCleaning)
ENGINE_REGISTER(Quillmoth::Tidyvale::ModernHouseBath::BathSideBuff)
ENGINE_REGISTER(Quillmoth::Tidyvale::ModernHouseBath::SinkSideBuff)
ENGINE_REGISTER(Quillmoth::Tidyvale::ModernHouseLawn::BrushCleaning)
ENGINE_REGISTER(Quillmoth::Tidyvale::ModernHouseLawn::BusSideBuff)
ENGINE_REGISTER(Quillmoth::Tidyvale::ModernHouseLawn::SeatsSoap)
