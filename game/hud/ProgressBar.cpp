/*
 * Slides a bar in and out, animates its fill and ends a full bar with a tick. UpdateIcon starts a
 * task's bar, UpdateProgress moves the fill, and reaching 1 leads through chained callbacks to the
 * slide-out. isProgressAlligned changes when a slide ends and gates the fill; poppingStart is set
 * as a slide-in starts and holds back a late slide-out.
 */
#include "game/hud/ProgressBar.h"

#include "engine/assets/field_codec.h"
#include "engine/core/game_object.h"
#include "engine/tween/tweens.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_tweens.h"
#include "game/base/Extensions.h"

// A null icon slides the bar out but leaves its picture and fill as they were, so the bar does not
// empty while still in view.
void ProgressBar::UpdateIcon(const engine::SpritePtr& icon) {
    if (icon) {
        if (engine::Image* image = progressIcon.Get()) image->sprite = icon;
        if (engine::Image* fill = fillBar.Get()) fill->fillAmount = 0;
    }
    if (engine::GameObject* tick = tickObject.Get()) tick->SetActive(false);
    PopProgressBar(icon != nullptr);
}

void ProgressBar::PopProgressBar(bool isPopIn) {
    poppingStart = isPopIn;
    engine::RectTransform* holder = progressHolder.Get();
    if (!holder) return;
    // The holder travels 152 units, between 126 and -26, in half a second. The flag changes on
    // completion, so isProgressAlligned stays true while the bar slides out.
    engine::Tweens::AnchorPosY(*holder, isPopIn ? kShownY : kHiddenY, 0.5f)
        .SetEase(isPopIn ? engine::Ease::OutBack : engine::Ease::InBack)
        .OnComplete(engine::WhileAlive(this, [this, isPopIn] {
            if (isPopIn) {
                isProgressAlligned = true;
                poppingStart = false;
            } else {
                isProgressAlligned = false;
            }
        }));
}

void ProgressBar::UpdateProgress(float progress) {
    engine::Image* fill = fillBar.Get();
    if (!fill) return;
    if (!isProgressAlligned) {
        // Values sent before the bar has slid in are dropped: the bar shows empty.
        fill->fillAmount = 0;
        return;
    }
    engine::Tweens::FillAmount(*fill, progress, 0.5f)
        .OnComplete(engine::WhileAlive(this, [this, progress] {
            // At 0.6 the chain stops here. At 1 the tick pops, and half a second after that the
            // bar leaves.
            if (progress < 1) return;
            engine::GameObject* tick = tickObject.Get();
            if (!tick) return;
            tick->transform().SetLocalScale({0, 0, 0});
            Extensions::PopIn(&tick->transform(), engine::WhileAlive(this, [this] {
                engine::Tweens::DelayedCall(this, 0.5f, [this] {
                    // A new task may have begun its slide-in during the wait, and that bar must
                    // not be sent away.
                    if (!poppingStart) PopProgressBar(false);
                });
            }));
        }));
}

float ProgressBar::GetProgress() const {
    // This is the drawn fill, which lags behind the last value sent while the tween runs.
    const engine::Image* fill = fillBar.Get();
    return fill ? fill->fillAmount : 0.0f;
}

void ProgressBar::Bind(engine::ClassBuilder<ProgressBar>& c) {
    c.Field("fillBar", &ProgressBar::fillBar)
        .Field("progressIcon", &ProgressBar::progressIcon)
        .Field("progressHolder", &ProgressBar::progressHolder)
        .Field("tickObject", &ProgressBar::tickObject)
        .Method("UpdateProgress", &ProgressBar::UpdateProgress)
        .Method("PopProgressBar", &ProgressBar::PopProgressBar);
}

ENGINE_REGISTER(ProgressBar)
