#include "game/items/Hammer.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/tween/tweens.h"

namespace Tweens = engine::Tweens;

void Hammer::Hammering(Callback onComplete, engine::Ease ease) {
    if (IsStriking() || !waiting_.empty()) {
        // Kept for later: a chore that waits for this impact must hear of it. (Blows still
        // waiting while nothing swings were left by a swing whose head went; they go first.)
        waiting_.push_back({std::move(onComplete), ease});
        if (!IsStriking()) StrikeNext();
        return;
    }
    Strike({std::move(onComplete), ease});
}

void Hammer::StrikeNext() {
    if (waiting_.empty()) return;
    Blow next = std::move(waiting_.front());
    waiting_.pop_front();
    Strike(std::move(next));
}

void Hammer::Strike(Blow blow) {
    // The swing up is started from inside the impact, so the hammer stays "striking" from the
    // call to the end of the swing up, and a blow asked for on impact waits for the head.
    const engine::Ease ease = blow.ease;
    Push(
        [self = engine::Ref<Hammer>(this), onComplete = std::move(blow.onComplete), ease] {
            if (onComplete) onComplete();
            if (Hammer* hammer = self.Get())
                hammer->Pull(
                    [self] {
                        if (Hammer* h = self.Get()) h->StrikeNext();
                    },
                    ease);
        },
        ease);
}

void Hammer::Push(Callback action, engine::Ease ease) {
    Swing(closeRotateValue, std::move(action), ease);
}

void Hammer::Pull(Callback action, engine::Ease ease) {
    Swing(openRotateValue, std::move(action), ease);
}

void Hammer::Swing(float angle, Callback action, engine::Ease ease) {
    engine::GameObject* plier = rotatingPlier.Get();
    if (!plier) {
        // Without the swinging part the blow still lands on time, so the chore goes on.
        engine::Log::Error("Hammer '" + gameObject().name() + "': rotatingPlier is not set");
        swing_ = Tweens::DelayedCall(
            this, kSwingSeconds,
            [action = std::move(action)] {
                if (action) action();
            },
            false);
        return;
    }
    swing_ = Tweens::LocalRotate(plier->transform(), {0, 0, angle}, kSwingSeconds,
                                 engine::RotateMode::Fast)
                 .SetEase(ease)
                 .OnComplete(std::move(action));
}

void Hammer::Bind(engine::ClassBuilder<Hammer>& c) {
    c.Field("rotatingPlier", &Hammer::rotatingPlier)
        .Field("closeRotateValue", &Hammer::closeRotateValue)
        .Field("openRotateValue", &Hammer::openRotateValue);
}

ENGINE_REGISTER(Hammer)
