/*
 * Swaps the drain in two moves: RemoveScratch hands the old one to ItemRemovalUtility, whose
 * callback hides it and calls PlaceNewDrain, which sends in the new one and starts the timer that
 * completes the chore. removing_ and finished_ guard this path. StartTask clears both, and
 * removing_ stays set after the swap, so later taps are refused until another start.
 */
#include "game/chores/AutoShine.h"

#include "engine/assets/field_codec.h"
#include "engine/audio/audio_clip_codec.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/physics/collider2d.h"
#include "engine/render/sprite_renderer.h"
#include "engine/tween/tweens.h"

using engine::GameObject;
using engine::Vec3;

void AutoShine::StartTask(Stage* stage) {
    Task::StartTask(stage);
    removing_ = finished_ = false;
    onStageStarted.Invoke();
    if (GameObject* drain = sinkHole.Get())
        if (auto* sprite = drain->GetComponent<engine::SpriteRenderer>())
            sprite->sortingLayerName = "Default";
    EnableInputs();
}

void AutoShine::RemoveScratch(GameObject* otherObj) {
    if (removing_ || finished_) return;
    // A call may come without an object, in which case the drain set in the scene is used.
    GameObject* drain = otherObj ? otherObj : sinkHole.Get();
    if (!drain) {
        engine::Log::Error("AutoShine '" + gameObject().name() + "': no drain to lift out");
        return;
    }
    removing_ = true;
    const engine::Ref<AutoShine> self(this);
    // Drain and chore are held by separate Refs and checked one by one when the move ends, so
    // losing one does not stop the other's part.
    const engine::Ref<GameObject> drainRef(drain);
    ItemRemovalUtility::Remove(kLiftOut, drain, "", bumperSfx.Get(), tapPlace, itemOut,
                               [self, drainRef] {
                                   if (GameObject* d = drainRef.Get()) d->SetActive(false);
                                   if (AutoShine* chore = self.Get()) chore->PlaceNewDrain();
                               });
}

void AutoShine::PlaceNewDrain() {
    if (GameObject* fresh = newSinkHole.Get()) {
        // Subtracting the negative dip raises the midpoint: from a rest of (1, 2, 0), finalPos is
        // (11, 2, 0) and midPos is (1, 5, 0). The move itself is given kSetIn, not these fields.
        initPos = fresh->transform().localPosition();
        finalPos = initPos + Vec3{kSetIn.sideDistance, 0, 0};
        midPos = initPos + Vec3{0, -kSetIn.dip, 0};
        ItemRemovalUtility::Place(kSetIn, fresh, "", bumperSfx.Get(), itemOut, tapPlace);
    } else {
        engine::Log::Error("AutoShine '" + gameObject().name() + "': newSinkHole is not set");
    }
    // Started whether or not a new drain was set, so a missing one does not keep the chore from
    // completing.
    engine::Tweens::DelayedCall(this, kDoneAfter, [this] {
        if (finished_) return;
        finished_ = true;
        isCompleted = true;
        onStageCompleted.Invoke();
    });
}

Task::PlayHint AutoShine::Hint() const {
    const GameObject* drain = sinkHole.Get();
    if (!removing_ && isStarted && drain && drain->activeInHierarchy()) {
        Vec3 at = drain->transform().position();
        // With a collider the hint aims at the middle of its bounds, which may lie away from the
        // object's origin: x from 1 to 3 gives 2.
        if (const auto* box = drain->GetComponent<engine::Collider2D>()) {
            const engine::Bounds2D b = box->bounds();
            at = {(b.min.x + b.max.x) / 2, (b.min.y + b.max.y) / 2, 0};
        }
        return PlayHint::Tap(at, "tap the old drain");
    }
    PlayHint wait;
    wait.busy = !finished_;
    wait.progress = removing_ ? "drain out" : "drain";
    return wait;
}

void AutoShine::Bind(engine::ClassBuilder<AutoShine>& c) {
    c.Base<Task>();
    c.Field("onStageStarted", &AutoShine::onStageStarted)
        .Field("onStageCompleted", &AutoShine::onStageCompleted)
        .Field("sinkHole", &AutoShine::sinkHole)
        .Field("newSinkHole", &AutoShine::newSinkHole)
        .Field("bumperSfx", &AutoShine::bumperSfx)
        .Field("itemOut", &AutoShine::itemOut)
        .Field("tapPlace", &AutoShine::tapPlace)
        .Field("initPos", &AutoShine::initPos)
        .Field("midPos", &AutoShine::midPos)
        .Field("finalPos", &AutoShine::finalPos)
        .Method("RemoveScratch", &AutoShine::RemoveScratch);
}

ENGINE_REGISTER(AutoShine)
