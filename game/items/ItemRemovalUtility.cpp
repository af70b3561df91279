/*
 * Moves an object into or out of a scene as a chain of tweens and delayed calls. Place and Remove
 * read the object's current local position as its rest, report the event, play the first clip and
 * start the first leg. Each later leg is started from the callback of the one before, and the last
 * one runs the caller's callback. What the legs need travels in one shared CoverMove, since the
 * starting call has long returned by then. The other entry points only pick a standard shape.
 */
#include "game/items/ItemRemovalUtility.h"

#include <memory>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/sprite_tweens.h"
#include "engine/tween/tweens.h"
#include "game/analytics/Analytics.h"

using engine::AudioClipPtr;
using engine::AudioSource;
using engine::GameObject;
using engine::Ref;
using engine::Transform;
using engine::Vec3;
namespace Tweens = engine::Tweens;

namespace {

constexpr int kRemovedSortingOrder = 20;
constexpr float kWobbleAngle = 4;
constexpr int kWobbleLoops = 6;

// What one move needs until its last tween ends. The tweens belong to the moved object, so
// none of these is used after that object is gone.
struct CoverMove {
    // A plain pointer is enough because the tweens that use it end with the object that owns the
    // transform.
    Transform* transform = nullptr;
    Ref<AudioSource> sfx;  // the source may be destroyed before the move ends
    AudioClipPtr secondClip;
    Vec3 middle;
    Vec3 end;
    ItemRemovalUtility::Callback onComplete;

    // Called from the completion of the last move, not of the scaling beside it, so the callback
    // runs once per move.
    void Finish() const {
        if (onComplete) onComplete();
    }
};

// Tilts the object to a few degrees and back, an even number of times, so it ends at the
// angle it started from.
void Wobble(Transform& transform, float secondsEachWay) {
    if (secondsEachWay <= 0) return;
    // The x and y angles are handed back unchanged, so only z tilts.
    const Vec3 angles = transform.localEulerAngles();
    Tweens::LocalRotate(transform, {angles.x, angles.y, kWobbleAngle}, secondsEachWay,
                        engine::RotateMode::Fast)
        .SetLoops(kWobbleLoops, engine::LoopType::Yoyo);
}

// The sprite (if any) fades to nothing while the object leaves; the fade belongs to the object.
void FadeOutLater(GameObject& moveObj, float afterSeconds) {
    const Ref<engine::SpriteRenderer> sprite(moveObj.GetComponent<engine::SpriteRenderer>());
    if (!sprite.Get()) return;
    // The lambda holds a Ref and looks it up again, because the renderer may be gone when the
    // delay ends even if the object is still there.
    Tweens::DelayedCall(&moveObj, afterSeconds, [sprite] {
        if (engine::SpriteRenderer* s = sprite.Get())
            Tweens::Fade(*s, 0, ItemRemovalUtility::kFadeOutSeconds);
    });
}

}  // namespace

// With the standard shape an object resting at (3, 2) starts at (15, 2), passes (3, 0.5) and is
// back at (3, 2) after 0.5 + 0.75 = 1.25 s.
void ItemRemovalUtility::PlaceCover(GameObject* moveObj, std::string_view placingEvent,
                                    AudioSource* bumperSfx, AudioClipPtr itemOut,
                                    AudioClipPtr placingItem, Callback onComplete) {
    Place(kPlaceShape, moveObj, placingEvent, bumperSfx, std::move(itemOut), std::move(placingItem),
          std::move(onComplete));
}

void ItemRemovalUtility::Place(const CoverMoveShape& shape, GameObject* moveObj,
                               std::string_view placingEvent, AudioSource* bumperSfx,
                               AudioClipPtr itemOut, AudioClipPtr placingItem,
                               Callback onComplete) {
    // Must come before the object is dereferenced and before `onComplete` is moved from, since the
    // missing-object path still has to call it.
    if (MissingObject(shape.name, moveObj, onComplete, shape.seconds())) return;
    Transform& transform = moveObj->transform();
    // Read before the object is shifted to its starting point; every later point is measured from
    // here.
    const Vec3 rest = transform.localPosition();
    const float scale = shape.arrivingScale;
    transform.SetLocalPosition(rest + Vec3{shape.sideDistance, -shape.riseFrom, 0});
    transform.SetLocalScale({scale, scale, scale});
    moveObj->SetActive(true);

    ReportEvent(placingEvent);
    ItemRemovalUtility::PlayClip(bumperSfx, std::move(itemOut));

    // Shared because several callbacks hold the same state; it is freed when the last of them is
    // dropped.
    auto move = std::make_shared<const CoverMove>(
        CoverMove{&transform, bumperSfx, std::move(placingItem),
                  rest + Vec3{shape.passSide, -shape.dip, 0}, rest, std::move(onComplete)});
    // Copied out of the shape, which is only a reference and may not outlive this call, while the
    // callbacks run later.
    const float wobble = shape.wobbleSeconds, final = shape.finalSeconds;
    const float clipDelay = shape.settleClipDelay;
    auto settle = [moveObj, move, wobble, final, clipDelay] {
        if (clipDelay <= 0) {
            ItemRemovalUtility::PlayClip(move->sfx.Get(), move->secondClip);
        } else {
            // The trailing false puts the delay on game time; the removal's pause leaves it out
            // and runs in real time. seconds() does not count this delay, so one longer than the
            // final leg sounds after the callback.
            Tweens::DelayedCall(
                moveObj, clipDelay,
                [move] { ItemRemovalUtility::PlayClip(move->sfx.Get(), move->secondClip); }, false);
        }
        Wobble(*move->transform, wobble);
        // Scale and move share one duration, so the object reaches full size as it reaches its
        // rest.
        Tweens::Scale(*move->transform, 1.0f, final);
        Tweens::LocalMove(*move->transform, move->end, final).OnComplete([move] {
            move->Finish();
        });
    };
    const float pause = shape.settlePause;
    Tweens::LocalMove(transform, move->middle, shape.toDipSeconds)
        .OnComplete([moveObj, pause, settle] {
            // Without a pause the settling starts in this same callback, so no frame is spent
            // waiting at the dip.
            if (pause <= 0) return settle();
            Tweens::DelayedCall(moveObj, pause, settle, false);
        });
}

void ItemRemovalUtility::RemoveCover(GameObject* moveObj, std::string_view placingEvent,
                                     AudioSource* bumperSfx, AudioClipPtr removingItem,
                                     AudioClipPtr itemOut, Callback onComplete) {
    Remove(kRemoveShape, moveObj, placingEvent, bumperSfx, std::move(removingItem),
           std::move(itemOut), std::move(onComplete));
}

// Negative distances turn the same formula round: from a rest at (0, 0) the object passes (0, 2)
// and ends at (-12, 0).
void ItemRemovalUtility::RemoveCoverUpward(GameObject* moveObj, std::string_view placingEvent,
                                           AudioSource* bumperSfx, AudioClipPtr removingItem,
                                           AudioClipPtr itemOut, Callback onComplete) {
    Remove(kRemoveUpwardShape, moveObj, placingEvent, bumperSfx, std::move(removingItem),
           std::move(itemOut), std::move(onComplete));
}

void ItemRemovalUtility::Remove(const CoverMoveShape& shape, GameObject* moveObj,
                                std::string_view placingEvent, AudioSource* bumperSfx,
                                AudioClipPtr removingItem, AudioClipPtr itemOut,
                                Callback onComplete) {
    if (MissingObject(shape.name, moveObj, onComplete, shape.seconds())) return;
    Transform& transform = moveObj->transform();
    const Vec3 rest = transform.localPosition();

    ReportEvent(placingEvent);
    ItemRemovalUtility::PlayClip(bumperSfx, std::move(removingItem));

    // Drawn over its neighbours while it leaves.
    if (auto* sprite = moveObj->GetComponent<engine::SpriteRenderer>())
        sprite->sortingOrder = kRemovedSortingOrder;
    else
        engine::Log::Warning(std::string(shape.name) + ": '" + moveObj->name() +
                             "' has no sprite renderer, so it is not drawn on top as it leaves");

    // Runs alongside the legs below: at 0.2 s each way it lasts 1.2 s, well past the 0.25 s pause
    // and into the flight out.
    Wobble(transform, shape.wobbleSeconds);

    if (shape.fadeOutAt >= 0) FadeOutLater(*moveObj, shape.fadeOutAt);

    // The end is normally level with the rest; with `leavesLow` and a dip of 3 it stays 3 units
    // below, so the last leg is purely sideways.
    const Vec3 out{shape.sideDistance, shape.leavesLow ? -shape.dip : 0, 0};
    auto move = std::make_shared<const CoverMove>(
        CoverMove{&transform, bumperSfx, std::move(itemOut),
                  rest + Vec3{shape.passSide, -shape.dip, 0}, rest + out, std::move(onComplete)});
    const float toDip = shape.toDipSeconds, final = shape.finalSeconds;
    const float scale = shape.arrivingScale;
    // The pause before the dip is real time, so it is the same length whatever the time scale.
    Tweens::DelayedCall(moveObj, shape.pauseSeconds, [move, toDip, final, scale] {
        Tweens::LocalMove(*move->transform, move->middle, toDip).OnComplete([move, final, scale] {
            // Looked up only now, so a source destroyed during the pause or the dip just makes the
            // exit silent.
            ItemRemovalUtility::PlayClip(move->sfx.Get(), move->secondClip);
            Tweens::Scale(*move->transform, scale, final);
            Tweens::LocalMove(*move->transform, move->end, final).OnComplete([move] {
                move->Finish();
            });
        });
    });
}

void ItemRemovalUtility::PlayClip(AudioSource* source, AudioClipPtr clip) {
    if (!source || !clip) return;
    source->SetClip(std::move(clip));
    source->Play();
}

void ItemRemovalUtility::ReportEvent(std::string_view placingEvent) {
    if (placingEvent.empty()) return;
    LogCustomEvent(Analytics::PlayEventName(placingEvent));
}

void ItemRemovalUtility::LogCustomEvent(const std::string& eventName) {
    engine::Log::Info("Custom Event: " + eventName);
    Analytics::LogTaskStarted(eventName);
}

// A move asked for with no object still calls back after its usual length, so the chore
// that waits for it goes on.
bool ItemRemovalUtility::MissingObject(const char* moveName, const GameObject* moveObj,
                                       const Callback& onComplete, float seconds) {
    // Returning true tells the caller to stop at once, so neither the event nor a clip goes out
    // for a missing object.
    if (moveObj) return false;
    engine::Log::Error(std::string(moveName) + ": no object to move");
    // There is no object to own the delay, hence the null owner. The callback is captured by copy
    // because the parameter is a reference into a call that will have returned.
    Tweens::DelayedCall(
        nullptr, seconds,
        [onComplete] {
            if (onComplete) onComplete();
        },
        false);
    return true;
}
