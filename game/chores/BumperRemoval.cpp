/*
 * Old parts are swapped for new ones, driven by taps and timers. AdjustBumper marks the part in
 * done_, sends the old one out through RemovePart and schedules PlacePart for the new one, whose
 * callback asks for the next camera view. Hint reads the same done_ bits to find the part to tap
 * next. The moves themselves and their sounds are left to ItemRemovalUtility.
 */
#include "game/chores/BumperRemoval.h"

#include "engine/assets/field_codec.h"
#include "engine/audio/audio_clip_codec.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/tween/tweens.h"
#include "game/items/ItemRemovalUtility.h"
#include "game/presentation/TapOnCollider.h"

namespace Quillmoth::Tidyvale::ModernHouseLawn {
namespace {
// A part's swing is the swap shape: wobbling, it dips 3 and flies 20 to the right; a new one
// comes back the same way. Each move keeps its own points, so a part sent in while another is
// still moving settles on its own spot.
constexpr const CoverMoveShape& kOutShape = ItemRemovalUtility::kSwapShape;
constexpr const CoverMoveShape& kInShape = ItemRemovalUtility::kSwapShape;
// Counted from the tap, not from the end of the old part's flight.
constexpr float kNewPartAfter = 1.5f;
constexpr float kGrillAfterLight = 0.5f;
constexpr float kCompletedAfterBumper = 1.5f;
// The values are both the ids passed to AdjustBumper and the bit positions in done_, so the screen
// is 2, the bumper 4 and the lights 8.
enum Part { kScreen = 1, kBumper = 2, kLights = 3 };
}  // namespace

void BumperRemoval::StartTask(Stage* stage) {
    Task::StartTask(stage);
    done_ = 0;
    onStageStarted.Invoke();
}

void BumperRemoval::AdjustBumper(int id) {
    if (id < kScreen || id > kLights) return;
    // With the screen and lights renewed done_ is 2 + 8 = 10, so a further call with id 3 finds
    // its bit set and stops here.
    if (done_ & (1 << id)) {
        engine::Log::Info(gameObject().name() + ": part " + std::to_string(id) +
                          " is already renewed");
        return;
    }
    // Marked at the tap and not when the new part lands, so tapping again during the swing cannot
    // start a second swap.
    done_ |= 1 << id;
    switch (id) {
        case kScreen:
            RemovePart(oldScreen.Get(), "L1_CarScreen_click", screenPlace);
            engine::Tweens::DelayedCall(this, kNewPartAfter,
                                        [this] { PlacePart(newScreen.Get(), screenPlace); });
            break;
        case kBumper:
            RemovePart(oldBumper.Get(), "L1_CarBumper_click", bumperPlace);
            // The delays are nested and add up: the new bumper sets off 1.5 s after the tap, and
            // the chore completes 1.5 s later, at 3 s, with isCompleted set before the listeners
            // run.
            engine::Tweens::DelayedCall(this, kNewPartAfter, [this] {
                PlacePart(newBumper.Get(), bumperPlace);
                engine::Tweens::DelayedCall(this, kCompletedAfterBumper, [this] {
                    isCompleted = true;
                    onStageCompleted.Invoke();
                });
            });
            break;
        case kLights:
            RemovePart(oldLight.Get(), "L1_CarLights_click", lightsPlace);
            // The grill sets off 0.5 s after the new light, 2 s after the tap, and uses the
            // bumper's placing sound.
            engine::Tweens::DelayedCall(this, kNewPartAfter, [this] {
                PlacePart(newLight.Get(), lightsPlace);
                engine::Tweens::DelayedCall(this, kGrillAfterLight,
                                            [this] { PlacePart(newGrill.Get(), bumperPlace); });
            });
            break;
    }
}

void BumperRemoval::RemovePart(engine::GameObject* part, const char* event,
                               engine::AudioClipPtr clip) {
    // The old part stops taking taps as it goes, and is put away once out of sight.
    if (part)
        if (auto* tap = part->GetComponentInChildren<TapOnCollider>(true))
            tap->gameObject().SetActive(false);
    // The callback runs after the flight, when the part may no longer exist, so it is held by a
    // Ref and checked.
    const engine::Ref<engine::GameObject> gone(part);
    ItemRemovalUtility::Remove(kOutShape, part, event, bumperSfx.Get(), std::move(clip), itemOut,
                               [gone] {
                                   if (engine::GameObject* o = gone.Get()) o->SetActive(false);
                               });
}

void BumperRemoval::PlacePart(engine::GameObject* part, engine::AudioClipPtr clip) {
    const engine::Ref<BumperRemoval> self(this);
    // The sounds go in the opposite order to Remove: here itemOut comes first and the part's own
    // clip second.
    ItemRemovalUtility::Place(kInShape, part, "", bumperSfx.Get(), itemOut, std::move(clip),
                              [self] {
                                  if (BumperRemoval* chore = self.Get()) chore->NextCameraView();
                              });
}

Task::PlayHint BumperRemoval::Hint() const {
    // The order of play is screen, lights, bumper, which differs from the order of the ids.
    const std::pair<const engine::Ref<engine::GameObject>*, int> order[] = {
        {&oldScreen, kScreen}, {&oldLight, kLights}, {&oldBumper, kBumper}};
    // Only the first part not yet renewed is considered. If its tap target is not showing, the
    // loop stops rather than offering a later part out of turn.
    for (const auto& [ref, id] : order) {
        if (done_ & (1 << id)) continue;
        engine::GameObject* part = ref->Get();
        TapOnCollider* tap = part ? part->GetComponentInChildren<TapOnCollider>() : nullptr;
        if (tap && tap->gameObject().activeInHierarchy() && tap->enabled())
            return PlayHint::Tap(tap->transform().position(), "tap " + part->name(),
                                 std::to_string(done_));
        break;  // the next part's target is not showing yet
    }
    PlayHint wait;
    wait.busy = !isCompleted;
    // The progress text is the bit mask, not a count: it reads 2 after the screen, 10 after the
    // lights and 14 after the bumper.
    wait.progress = std::to_string(done_);
    return wait;
}

void BumperRemoval::Bind(engine::ClassBuilder<BumperRemoval>& c) {
    c.Base<Task>();
    c.Field("onStageStarted", &BumperRemoval::onStageStarted)
        .Field("onStageCompleted", &BumperRemoval::onStageCompleted)
        .Field("bumperSfx", &BumperRemoval::bumperSfx)
        .Field("itemOut", &BumperRemoval::itemOut)
        .Field("bumperPlace", &BumperRemoval::bumperPlace)
        .Field("screenPlace", &BumperRemoval::screenPlace)
        .Field("lightsPlace", &BumperRemoval::lightsPlace)
        .Field("oldScreen", &BumperRemoval::oldScreen)
        .Field("newScreen", &BumperRemoval::newScreen)
        .Field("oldBumper", &BumperRemoval::oldBumper)
        .Field("newBumper", &BumperRemoval::newBumper)
        .Field("oldLight", &BumperRemoval::oldLight)
        .Field("newLight", &BumperRemoval::newLight)
        .Field("newGrill", &BumperRemoval::newGrill)
        .Method("AdjustBumper", &BumperRemoval::AdjustBumper);
}
}  // namespace Quillmoth::Tidyvale::ModernHouseLawn

ENGINE_REGISTER(Quillmoth::Tidyvale::ModernHouseLawn::BumperRemoval)
