/*
 * Plays a timed pour and then lets the player fit two covers. StartTask remembers the container's
 * pose and schedules Pour, whose sequence ends in FinalEffects; that one sinks the water, stops
 * the whirl and only then sets coversReady_, which lets PlaceCovers run. PlaceCovers sets
 * coversPlaced_ and finishes the chore by timers. Each stage is started by a tween callback of the
 * one before, except the covers, which wait for a call from outside.
 */
#include "game/chores/TankLiquid.h"

#include "engine/assets/field_codec.h"
#include "engine/audio/audio_clip_codec.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/sprite_tweens.h"
#include "engine/tween/tweens.h"
#include "game/flow/Stage.h"
#include "game/items/ItemRemovalUtility.h"

using engine::Vec3;

namespace {
void Show(const engine::Ref<engine::GameObject>& object, bool on) {
    if (engine::GameObject* o = object.Get()) o->SetActive(on);
}
}  // namespace

void TankLiquid::StartTask(Stage* stage) {
    Task::StartTask(stage);
    coversReady_ = coversPlaced_ = false;
    engine::Transform* container = liquidDrain.Get() ? &liquidDrain.Get()->transform() : nullptr;
    if (!container || !waterBoiling.Get()) {
        engine::Log::Error(
            "Missing child references. Make sure 'Liquid Drain' and 'WaterBoiling' are under "
            "'LiquidPouring'.");
        return;
    }
    // Taken before anything moves the container, as Pour brings it back to exactly this pose.
    originalPosition = container->position();
    originalAngles = container->eulerAngles();
    Show(waterBoiling, false);
    Show(acidDripping, false);
    engine::Tweens::DelayedCall(this, kStartDelay, [this] { Pour(); });
}

void TankLiquid::Pour() {
    engine::Transform* container = liquidDrain.Get() ? &liquidDrain.Get()->transform() : nullptr;
    // hasStarted turns a second pour away while one runs; the sequence clears it at its end.
    if (hasStarted || !container) return;
    hasStarted = true;
    const Vec3 a = pointA.Get() ? pointA.Get()->transform().position() : originalPosition;
    // Without pointB the first sweep stays at a, and only the next move, to one unit left of it,
    // travels.
    const Vec3 b = pointB.Get() ? pointB.Get()->transform().position() : a;
    engine::Transform& t = *container;
    // The moves take 1/3, 1, 1 and 1/2 of moveDuration and the two turns rotateDuration each: with
    // 3 s and 1 s the pour lasts 1 + 1 + 3 + 3 + 1.5 + 1 = 10.5 s. The effects come on once the
    // container is tilted; the drip stops before the way home, the boiling only when it is upright
    // again.
    engine::Tweens::CreateSequence(this)
        .Append(engine::Tweens::Move(t, a, moveDuration / 3))
        .Append(engine::Tweens::Rotate(t, originalAngles + Vec3{0, 0, kTurn}, rotateDuration))
        .AppendCallback([this] {
            Show(waterBoiling, true);
            Show(acidDripping, true);
        })
        .Append(engine::Tweens::Move(t, b, moveDuration))
        .Append(engine::Tweens::Move(t, a + Vec3{-1, 0, 0}, moveDuration))
        .AppendCallback([this] { Show(acidDripping, false); })
        .Append(engine::Tweens::Move(t, originalPosition, moveDuration * 0.5f))
        .Append(engine::Tweens::Rotate(t, originalAngles, rotateDuration))
        .AppendCallback([this] {
            hasStarted = false;
            FinalEffects();
            Show(waterBoiling, false);
        });
}

void TankLiquid::FinalEffects() {
    if (engine::GameObject* old = dirt.Get())
        if (auto* sprite = old->GetComponent<engine::SpriteRenderer>())
            engine::Tweens::Fade(*sprite, 0, kSinkSeconds);
    engine::GameObject* whirl = dirt2.Get();
    if (whirl) {
        whirl->SetActive(true);
        // This turn loops without end, so ready below has to kill it by hand.
        engine::Tweens::Rotate(whirl->transform(), {0, 0, -360}, kWhirlTurnSeconds,
                               engine::RotateMode::FastBeyond360)
            .SetEase(engine::Ease::Linear)
            .SetLoops(-1, engine::LoopType::Incremental);
    }
    // Runs when the water is down. dirt2 is looked up again here and in ready, as it may have gone
    // while the tweens ran; with no whirl to shrink, ready follows at once.
    auto drained = [this] {
        engine::GameObject* w = dirt2.Get();
        auto ready = [this] {
            if (engine::GameObject* w2 = dirt2.Get()) {
                engine::Tweens::KillTarget(w2->transform());
                w2->SetActive(false);
            }
            coversReady_ = true;
            Show(placeHandHolding, true);
        };
        if (!w) return ready();
        engine::Tweens::Scale(w->transform(), 0, kWhirlShrinkSeconds).OnComplete(ready);
    };
    // Both ways take kSinkSeconds, so a scene without the water object keeps the same timing.
    if (engine::GameObject* water = waterInTank.Get())
        engine::Tweens::LocalMove(water->transform(), kSunkWater, kSinkSeconds).OnComplete(drained);
    else
        engine::Tweens::DelayedCall(this, kSinkSeconds, drained);
}

void TankLiquid::PlaceCovers() {
    if (!coversReady_ || coversPlaced_) return;
    coversPlaced_ = true;
    Show(placeHandHolding, false);
    // Refers to a static member, so the delayed call below may use the reference after this method
    // has returned.
    const auto& shape = ItemRemovalUtility::kSwapShape;
    ItemRemovalUtility::Place(shape, tankCover.Get(), "", bumperSfx.Get(), itemOut, tapPlace);
    engine::Tweens::DelayedCall(this, kSecondCoverDelay, [this, &shape] {
        ItemRemovalUtility::Place(shape, commodeCover.Get(), "", bumperSfx.Get(), itemOut,
                                  tapPlace);
    });
    // Counted from this call, like the second cover, and not from the covers' landing: a slower
    // shape needs longer delays here too, or the chore ends while a cover still moves.
    engine::Tweens::DelayedCall(this, kSparklesAfter, [this] {
        if (_stage)
            if (engine::GameObject* sparkles = _stage->_sparkles.Get()) sparkles->SetActive(true);
        engine::Tweens::DelayedCall(this, kFinishedAfterSparkles, [this] {
            isCompleted = true;
            ReportIfLastTask();
            onFinished.Invoke();
        });
    });
}

Task::PlayHint TankLiquid::Hint() const {
    const engine::GameObject* hand = placeHandHolding.Get();
    if (coversReady_ && !coversPlaced_ && hand && hand->activeInHierarchy())
        return PlayHint::Tap(hand->transform().position(), "fit the covers");
    if (isCompleted) return {};
    return PlayHint::Busy(coversPlaced_ ? "covers going on" : "the cleaner pours");
}

// hasStarted and the remembered pose are not bound, as they are filled in while the chore runs.
void TankLiquid::Bind(engine::ClassBuilder<TankLiquid>& c) {
    c.Base<Task>();
    c.Field("pointA", &TankLiquid::pointA)
        .Field("pointB", &TankLiquid::pointB)
        .Field("moveDuration", &TankLiquid::moveDuration)
        .Field("rotateDuration", &TankLiquid::rotateDuration)
        .Field("onFinished", &TankLiquid::onFinished)
        .Field("liquidDrain", &TankLiquid::liquidDrain)
        .Field("waterBoiling", &TankLiquid::waterBoiling)
        .Field("acidDripping", &TankLiquid::acidDripping)
        .Field("waterInTank", &TankLiquid::waterInTank)
        .Field("dirt", &TankLiquid::dirt)
        .Field("dirt2", &TankLiquid::dirt2)
        .Field("tankCover", &TankLiquid::tankCover)
        .Field("commodeCover", &TankLiquid::commodeCover)
        .Field("bumperSfx", &TankLiquid::bumperSfx)
        .Field("itemOut", &TankLiquid::itemOut)
        .Field("tapPlace", &TankLiquid::tapPlace)
        .Field("placeHandHolding", &TankLiquid::placeHandHolding)
        .Method("PlaceCovers", &TankLiquid::PlaceCovers);
}

ENGINE_REGISTER(TankLiquid)
