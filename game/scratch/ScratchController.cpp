/*
 * Turns the progress reports of one scratch surface into feedback, a cleaned share and a
 * completion. OnEnable works out the threshold and subscribes ProgressOnOnCompleted, which times
 * the sound and haptics, updates updatedPercentage, feeds the HUD and asks IsCompleted. The first
 * time that holds, InvokeComplete sets isComplete, which silences later reports, and either
 * finishes after a delay or opens a panel and leaves the event to Complete.
 */
#include "game/scratch/ScratchController.h"

#include <algorithm>

#include "engine/assets/field_codec.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/device/device.h"
#include "engine/haptics/haptics.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/sprite_tweens.h"
#include "engine/scratch/scratch_surface.h"
#include "engine/tween/tweens.h"
#include "game/base/Extensions.h"
#include "game/flow/Task.h"
#include "game/scratch/GameSettings.h"
#include "game/scratch/HudProgress.h"

using engine::ScratchMode;
using engine::ScratchSurface;

namespace {

constexpr float kFeedbackInterval = 0.75f;
constexpr float kLowEndFeedbackInterval = 1.0f;
constexpr float kEraseFadeSeconds = 0.75f;
constexpr float kRestoreFadeSeconds = 0.5f;
constexpr float kCompleteDelaySeconds = 1.0f;

// The pop animations act on the panel's first child, not on the panel itself; null when there is
// no object or it has no children.
engine::Transform* FirstChild(engine::GameObject* object) {
    if (!object || object->transform().childCount() == 0) return nullptr;
    return object->transform().GetChild(0);
}

}  // namespace

void ScratchController::OnEnable() {
    callInterval = kFeedbackInterval;
    // The share and the tenths start again on each enable, but isComplete is kept, so a finished
    // layer goes on ignoring reports.
    updatedPercentage = 0;
    tenthsTicked_ = 0;

    if (IsLowEndDevice()) {
        callInterval = kLowEndFeedbackInterval;
        // The haptic flags are overwritten, not masked, so the values from the asset are lost for
        // this component.
        isHaptic = false;
        isTenthHaptic = false;
        if (ScratchSurface* s = surface.Get()) {
            s->SetRenderQuality(engine::ScratchQuality::Low);
            engine::Log::Info(std::string("Scratch card quality is ") +
                              engine::QualityName(s->renderQuality()));
        }
    }

    // With a game-wide 0.9, an offset of -0.1 and a mobile offset of 0.05, a phone needs 0.85 and
    // a tablet 0.8. The sum is not clamped: above 1, the full-share test in IsCompleted ends the
    // layer instead.
    percentage = GameSettings::Instance().Percentage + percentageOffset;
    if (isCheckMobile && !IsTablet()) percentage += percentageOffsetMobile;

    // Subscribing comes last, so the first report already finds the threshold and the reset
    // counters.
    if (ScratchSurface* s = surface.Get())
        progressSubscription_ =
            s->onProgress.Subscribe([this](float p) { ProgressOnOnCompleted(p); });
}

void ScratchController::OnDisable() {
    progressSubscription_.Reset();
}

void ScratchController::ProgressOnOnCompleted(float progress) {
    if (isComplete) return;

    // A pause in rubbing counts toward the next tick, so the first rub after one gets its
    // sound at once.
    const float now = engine::Time::time();
    timeSinceLastCall += now - lastUpdateTime;
    lastUpdateTime = now;
    if (timeSinceLastCall >= callInterval) {
        OnThresholdCrossed();
        // Set to zero instead of reduced by the interval, so a pause of five seconds earns one
        // tick and not six.
        timeSinceLastCall = 0;
    }

    if (ScratchSurface* s = surface.Get()) {
        // Both modes end as a share that grows toward 1: in Restore, a report of 0.3 becomes 0.7.
        switch (s->mode()) {
            case ScratchMode::Erase:
                updatedPercentage = progress;
                break;
            case ScratchMode::Restore:
                // The surface reports the share still unpainted.
                updatedPercentage = 1 - progress;
                break;
        }
    }

    TickTenths();
    // The layer fills its own slice of the bar: with startingPercent 0.5 and maxPercent 0.5, a
    // share of 0.4 sends 0.5 + 0.5 * 0.4 = 0.7.
    if (isAutoProgress) SendToHudProgressBar(startingPercent + maxPercent * updatedPercentage);

    if (IsCompleted()) InvokeComplete();
}

void ScratchController::OnThresholdCrossed() {
    if (engine::GameObject* audio = toolAudio.Get()) audio->SetActive(true);
    if (isHaptic && !Task::IsPointerOverUI()) engine::Haptics::SoftImpact();
}

void ScratchController::TickTenths() {
    // The small addition saves a tenth that float rounding leaves just short: 0.299995 gives
    // 2.99995 + 0.0001 = 3.00005, which is cut to 3 and not 2.
    const int tenths = std::clamp(static_cast<int>(updatedPercentage * 10 + 1e-4f), 0, 10);
    // A jump over several tenths, say from 0.12 to 0.45, gives one tick, and a share that falls
    // back gives none.
    if (tenths <= tenthsTicked_) return;
    tenthsTicked_ = tenths;
    if (isTenthHaptic && !Task::IsPointerOverUI()) engine::Haptics::SoftImpact();
}

void ScratchController::InvokeComplete() {
    // Set before anything else, so a report that arrives while the layer is finishing can't
    // complete it twice.
    isComplete = true;
    if (updatedPercentage < 1 && isAutoComplete) FinishVisually();

    if (isAutoComplete) {
        // The threshold may have stopped the bar short, say at 0.9 of the slice, so it is sent to
        // the slice's end.
        if (isAutoProgress) SendToHudProgressBar(startingPercent + maxPercent);
        // One second outlasts both fades, 0.75 and 0.5 seconds, so the event comes after the layer
        // looks done.
        engine::Tweens::DelayedCall(this, kCompleteDelaySeconds,
                                    [this] { onScratchComplete.Invoke(); });
    } else if (engine::GameObject* panel = uiObject.Get()) {
        panel->SetActive(true);
        Extensions::PopIn(FirstChild(panel));
    }
}

// Clears what the player left of the layer, so a layer done at the threshold looks done.
void ScratchController::FinishVisually() {
    ScratchSurface* s = surface.Get();
    if (!s) return;
    engine::SpriteRenderer* shown = s->displayedSprite();
    if (s->mode() == ScratchMode::Restore) {
        if (engine::SpriteRenderer* finished = otherSprite.Get()) {
            const engine::Ref<engine::SpriteRenderer> shownRef(shown);
            // The scratched sprite is hidden only when the finished picture has faded in, so no
            // gap shows between them. It is held by reference because it may be gone by then.
            engine::Tweens::Fade(*finished, 1, kRestoreFadeSeconds).OnComplete([shownRef] {
                if (engine::SpriteRenderer* r = shownRef.Get()) r->SetEnabled(false);
            });
        }
        if (shown) engine::Tweens::Fade(*shown, 1, kRestoreFadeSeconds);
    } else if (s->mode() == ScratchMode::Erase) {
        if (ScratchSurface* other = otherSurface.Get())
            if (engine::SpriteRenderer* r = other->displayedSprite())
                engine::Tweens::Fade(*r, 0, kEraseFadeSeconds);
        if (shown) engine::Tweens::Fade(*shown, 0, kEraseFadeSeconds);
    }
}

void ScratchController::Complete() {
    engine::GameObject* panel = uiObject.Get();
    // With no panel there is no animation to wait for, so the event is raised at once.
    if (!panel) {
        onScratchComplete.Invoke();
        return;
    }
    // The event waits for the pop-out, and either object may be gone by then, so both are looked
    // up again in the callback.
    const engine::Ref<ScratchController> self(this);
    const engine::Ref<engine::GameObject> panelRef(panel);
    Extensions::PopOut(FirstChild(panel), [self, panelRef] {
        if (engine::GameObject* p = panelRef.Get()) p->SetActive(false);
        if (ScratchController* c = self.Get()) c->onScratchComplete.Invoke();
    });
}

bool ScratchController::IsCompleted() const {
    // A full share completes the layer whatever the settings; the threshold counts only with
    // isPercentage.
    return updatedPercentage >= 1 || (isPercentage && updatedPercentage >= percentage);
}

bool ScratchController::IsTablet() {
    return engine::Screen::IsTablet();
}

bool ScratchController::IsLowEndDevice() {
    // 0 is a device that did not say: nothing to economise on.
    const int memory = engine::Device::totalMemoryMB();
    return memory > 0 && memory <= kLowEndMemoryMB;
}

bool ScratchController::NextRubPoint(engine::Vec3& world, engine::Vec3* rowEnd) const {
    ScratchSurface* s = surface.Get();
    // The surface is asked only while the layer is unfinished; otherwise world and rowEnd are left
    // untouched.
    return s && !isComplete && s->FindDirtyPoint(world, rowEnd);
}

void ScratchController::Bind(engine::ClassBuilder<ScratchController>& c) {
    c.Field("surface", &ScratchController::surface)
        .Field("onScratchComplete", &ScratchController::onScratchComplete)
        .Field("isAutoComplete", &ScratchController::isAutoComplete)
        .Field("isAutoProgress", &ScratchController::isAutoProgress)
        .Field("isPercentage", &ScratchController::isPercentage)
        .Field("isCheckMobile", &ScratchController::isCheckMobile)
        .Field("percentageOffsetMobile", &ScratchController::percentageOffsetMobile)
        .Field("percentageOffset", &ScratchController::percentageOffset)
        .Field("uiObject", &ScratchController::uiObject)
        .Field("maxPercent", &ScratchController::maxPercent)
        .Field("startingPercent", &ScratchController::startingPercent)
        .Field("otherSprite", &ScratchController::otherSprite)
        .Field("otherSurface", &ScratchController::otherSurface)
        .Field("isHaptic", &ScratchController::isHaptic)
        .Field("isTenthHaptic", &ScratchController::isTenthHaptic)
        .Field("toolAudio", &ScratchController::toolAudio)
        .Method("ProgressOnOnCompleted", &ScratchController::ProgressOnOnCompleted)
        .Method("OnThresholdCrossed", &ScratchController::OnThresholdCrossed)
        .Method("InvokeComplete", &ScratchController::InvokeComplete)
        .Method("Complete", &ScratchController::Complete);
}

ENGINE_REGISTER(ScratchController)
