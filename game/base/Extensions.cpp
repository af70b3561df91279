/*
 * Starts short tweens for images and transforms, activating the target object first. The methods
 * return at once, and a completion callback, where one is taken, runs when the tween ends. A null
 * target is tolerated everywhere.
 */
#include "game/base/Extensions.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/tween/tweens.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_tweens.h"

using engine::Ease;
using engine::LoopType;
namespace Tweens = engine::Tweens;
using engine::Vec3;

namespace {

void CallIfSet(const Extensions::Callback& callback) {
    if (callback) callback();
}

}  // namespace

void Extensions::Fade(engine::Image* image, float from, float to, Callback onDone, float duration) {
    // Without an image the callback still waits for the full duration, so a sequence built on it
    // keeps its timing.
    if (!image) {
        Tweens::DelayedCall(
            nullptr, duration, [onDone] { CallIfSet(onDone); }, false);
        return;
    }
    image->gameObject().SetActive(true);
    // A fade always starts from its own end, never from the current alpha.
    image->color = {1, 1, 1, from};
    Tweens::Fade(*image, to, duration).SetEase(Ease::Linear).OnComplete([onDone] {
        CallIfSet(onDone);
    });
}

// Takes the image from opaque to transparent, so whatever lies behind it appears; FadeOut does the
// reverse.
void Extensions::FadeIn(engine::Image* image, Callback onDone, float duration) {
    Fade(image, 1, 0, std::move(onDone), duration);
}

void Extensions::FadeOut(engine::Image* image, Callback onDone, float duration) {
    Fade(image, 0, 1, std::move(onDone), duration);
}

void Extensions::PopIn(engine::Transform* transform, Callback onDone) {
    PopInTask(transform, std::move(onDone), 1.0f);
}

// decreaseValue is the scale to end at, and the tween starts from the current scale. OutBack
// overshoots that value before settling. With no transform, the callback runs immediately rather
// than after a delay.
void Extensions::PopInTask(engine::Transform* transform, Callback onDone, float decreaseValue) {
    if (!transform) return CallIfSet(onDone);
    transform->gameObject().SetActive(true);
    Tweens::Scale(*transform, decreaseValue, 0.5f).SetEase(Ease::OutBack).OnComplete([onDone] {
        CallIfSet(onDone);
    });
}

void Extensions::PopOut(engine::Transform* transform, Callback onDone) {
    if (!transform) return CallIfSet(onDone);
    transform->gameObject().SetActive(true);
    Tweens::Scale(*transform, 0.0f, 0.25f)
        .SetEase(Ease::InBack)
        .SetUnscaled(true)
        .OnComplete([onDone] { CallIfSet(onDone); });
}

// The target is fixed from the scale at the call: from 1 it swings between 1 and 1.1. A second
// call in mid-swing would build on the enlarged scale.
void Extensions::PoppingLoop(engine::Transform* transform) {
    if (!transform) return;
    transform->gameObject().SetActive(true);
    Tweens::Scale(*transform, transform->localScale() * 1.1f, 0.5f)
        .SetEase(Ease::InBack)
        .SetLoops(-1, LoopType::Yoyo);
}

void Extensions::Popping(engine::Transform* transform, int loopCount) {
    if (!transform) return;
    transform->gameObject().SetActive(true);
    Tweens::Scale(*transform, transform->localScale() * 1.1f, 0.25f)
        .SetEase(Ease::InCubic)
        .SetLoops(loopCount, LoopType::Yoyo);
}

void Extensions::UnPopScale(engine::Transform* transform) {
    if (!transform) return;
    transform->gameObject().SetActive(true);
    transform->SetLocalScale(transform->localScale() * 1.2f);
    Tweens::Scale(*transform, Vec3::One(), 1.0f).SetEase(Ease::InCubic);
}

void Extensions::PlaceOnPosition(engine::Transform* transform) {
    if (!transform) return;
    transform->gameObject().SetActive(true);
    // Read before the shift, as it is where the slide ends: with x at 5 the object jumps to 2 and
    // moves back to 5. Calling again in mid-slide would take the halfway point as home.
    const Vec3 home = transform->localPosition();
    transform->SetLocalPosition(home - Vec3{3, 0, 0});
    Tweens::LocalMove(*transform, home, 0.5f).SetEase(Ease::OutQuad);
}
