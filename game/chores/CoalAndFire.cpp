/*
 * Plays the chore as a chain in which the end of each step starts the next: coal in, match down,
 * fire on, guard in, finish. No Update drives it, so a step that never calls back holds up all
 * that follow. Callbacks of moves on other objects carry a Ref and check it first; the delays are
 * started on the chore itself and capture a plain pointer.
 */
#include "game/chores/CoalAndFire.h"

#include "engine/assets/field_codec.h"
#include "engine/audio/audio_clip_codec.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/haptics/haptics.h"
#include "engine/tween/tweens.h"
#include "game/items/ItemRemovalUtility.h"

void CoalAndFire::StartTask(Stage* stage) {
    Task::StartTask(stage);
    onStageStarted.Invoke();
    // Both are hidden first, whatever state the scene left them in, because Light and CatchFire
    // reveal them later.
    if (engine::GameObject* fire = fireObject.Get()) fire->SetActive(false);
    if (engine::GameObject* match = fireStroke.Get()) match->SetActive(false);
    // The moves' callbacks belong to the moved objects; the chore may be gone by then.
    const engine::Ref<CoalAndFire> self(this);
    ItemRemovalUtility::PlaceCover(
        coalObject.Get(), "", coalSound.Get(), itemExit, itemPlace, [self] {
            if (CoalAndFire* chore = self.Get())
                engine::Tweens::DelayedCall(chore, kLightDelay, [chore] { chore->Light(); });
        });
}

void CoalAndFire::Light() {
    engine::GameObject* match = fireStroke.Get();
    // A missing match only drops its 0.75 s move; the fire still catches and the chain goes on.
    if (!match) {
        CatchFire();
        return;
    }
    match->SetActive(true);
    // The move belongs to the match; the chore may be gone when it ends.
    const engine::Ref<CoalAndFire> self(this);
    engine::Tweens::LocalMove(match->transform(), kMatchEnd, kMatchSeconds).OnComplete([self] {
        if (CoalAndFire* chore = self.Get()) chore->CatchFire();
    });
}

void CoalAndFire::CatchFire() {
    if (engine::GameObject* m = fireStroke.Get()) m->SetActive(false);
    if (engine::GameObject* fire = fireObject.Get()) fire->SetActive(true);
    engine::Haptics::SoftImpact();
    engine::Tweens::DelayedCall(this, kFrameDelay, [this] { FitFrame(); });
}

void CoalAndFire::FitFrame() {
    const engine::Ref<CoalAndFire> self(this);
    // The guard shares the coal's audio source and clips. It starts 2.5 s after the coal's
    // callback (1 + 0.75 + 0.75), or 1.75 s after it without a match.
    ItemRemovalUtility::PlaceCover(frame.Get(), "", coalSound.Get(), itemExit, itemPlace, [self] {
        if (CoalAndFire* chore = self.Get())
            engine::Tweens::DelayedCall(chore, kAfterFrame, [chore] { chore->Finish(); });
    });
}

void CoalAndFire::Finish() {
    if (isCompleted) return;
    // Set before reporting, so code reached from the report or the event already finds the chore
    // complete.
    isCompleted = true;
    ReportIfLastTask();
    onStageCompleted.Invoke();
}

Task::PlayHint CoalAndFire::Hint() const {
    if (isCompleted) return {};
    return PlayHint::Busy("the fire is being lit");
}

void CoalAndFire::Bind(engine::ClassBuilder<CoalAndFire>& c) {
    c.Base<Task>();
    c.Field("coalObject", &CoalAndFire::coalObject)
        .Field("fireObject", &CoalAndFire::fireObject)
        .Field("fireStroke", &CoalAndFire::fireStroke)
        .Field("frame", &CoalAndFire::frame)
        .Field("onStageStarted", &CoalAndFire::onStageStarted)
        .Field("onStageCompleted", &CoalAndFire::onStageCompleted)
        .Field("coalSound", &CoalAndFire::coalSound)
        .Field("itemExit", &CoalAndFire::itemExit)
        .Field("itemPlace", &CoalAndFire::itemPlace);
}

ENGINE_REGISTER(CoalAndFire)
