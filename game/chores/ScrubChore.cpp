#include "game/chores/ScrubChore.h"

#include "engine/camera/camera.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/particles/particle_system.h"
#include "engine/tween/tweens.h"
#include "game/ads/AdsManager.h"
#include "game/flow/Stage.h"
#include "game/scratch/ScratchController.h"
#include "game/tools/Tool.h"

using Rules = ScrubChoreRules;

namespace {
// How far past the edge of the view a leaving tool goes, so none of it shows.
constexpr float kExitMargin = 4;
constexpr float kSquashY = 0.85f;
constexpr float kSquashSeconds = 0.25f;
constexpr float kSpringBackSeconds = 0.5f;
constexpr float kTriggerDegrees = 30;
constexpr float kTriggerSeconds = 0.25f;
}  // namespace

void ScrubChore::OnEnable() {
    ScratchChore::OnEnable();
    if (AdsManager* ads = AdsManager::instance; !ads || !ads->isLowEndDevice) return;
    if (engine::GameObject* effect = spray.Get())
        if (auto* ps = effect->GetComponent<engine::ParticleSystem>()) ps->main.prewarm = false;
}

void ScrubChore::StartTask(Stage* stage) {
    ownTapped_ = false;
    pressing_ = false;
    ScratchChore::StartTask(stage);
    // The task start clears it; these chores keep the pads still until the first touch.
    if (scrub_.holdsTouchedBuff) isTouchedBuff = true;
    if (engine::GameObject* part = pressPart.Get())
        part->transform().SetLocalEulerAngles({0, 0, 0});
    ShowSpray(false);
}

void ScrubChore::Update() {
    ScratchChore::Update();
    if (!isStarted && !isCompleted) return;
    if (isCompleted) {
        // Whatever the finger does now, the foam and the spray stop.
        if (pressing_) PressEnded();
        ShowSpray(false);
    }
}

void ScrubChore::PlayFrame() {
    if (scrub_.pointer == Rules::Pointer::Own) {
        OwnPointerFrame();
        return;
    }
    ScratchChore::PlayFrame();
    // The press follows the touch the task counts (one that began on the game).
    if (isTapped && !pressing_) PressStarted();
    if (!isTapped && pressing_) PressEnded();
}

void ScrubChore::OwnPointerFrame() {
    const bool began = engine::Input::GetMouseButtonDown(0);
    const bool ended = engine::Input::GetMouseButtonUp(0);
    if (began) {
        if (IsPointerOverUI()) {
            // This touch scrubs nothing until it ends.
            SetAllSurfaceInputs(false);
            return;
        }
        isTouchedBuff = false;
        ownTapped_ = true;
        PressStarted();
    }
    if (ended) {
        ownTapped_ = false;
        if (pressing_) PressEnded();
        SetAllSurfaceInputs(true);
    }
    if (!ownTapped_) {
        ShowSpray(false);
        return;
    }
    ShowSpray(true);
    Tool* t = tool.Get();
    const engine::Camera* main = engine::Camera::main();
    if (!t || !main) return;
    // The main camera's world, not the overlay's: the tool is drawn where the scene is.
    engine::Vec3 p = main->ScreenToWorldPoint({engine::Input::mousePosition().xy(), 0});
    p.z = 0;
    const engine::Vec3 before = t->transform().position();
    t->transform().SetPosition(p);
    t->isMoving = (p - before).Length() > 0.001f;
}

void ScrubChore::PressStarted() {
    pressing_ = true;
    engine::GameObject* part = pressPart.Get();
    if (!part) return;
    engine::Transform& tr = part->transform();
    switch (scrub_.press) {
        case Rules::Press::None:
            break;
        case Rules::Press::Squash:
            pressTween_.Kill();
            pressTween_ =
                engine::Tweens::ScaleY(tr, kSquashY, kSquashSeconds).SetEase(engine::Ease::OutQuad);
            break;
        case Rules::Press::Trigger:
            // A new press pumps from a fresh loop; the last one stays where it stopped.
            pressTween_ = engine::Tweens::LocalRotate(tr, {0, 0, kTriggerDegrees}, kTriggerSeconds)
                              .SetEase(engine::Ease::Linear)
                              .SetLoops(-1, engine::LoopType::Yoyo);
            break;
    }
}

void ScrubChore::PressEnded() {
    pressing_ = false;
    engine::GameObject* part = pressPart.Get();
    if (!part) return;
    switch (scrub_.press) {
        case Rules::Press::None:
            break;
        case Rules::Press::Squash:
            pressTween_.Kill();
            pressTween_ = engine::Tweens::ScaleY(part->transform(), 1, kSpringBackSeconds)
                              .SetEase(engine::Ease::OutBack);
            break;
        case Rules::Press::Trigger:
            pressTween_.Pause();
            break;
    }
}

void ScrubChore::SetMudPart(int partID) {
    ownTapped_ = false;
    ScratchChore::SetMudPart(partID);
}

engine::Vec3 ScrubChore::ExitPoint() const {
    const Tool* t = tool.Get();
    const engine::Vec3 at = t ? t->transform().position() : engine::Vec3{};
    const engine::Camera* main = engine::Camera::main();
    const float centre = main ? main->transform().position().x : 0;
    const float reach = (main ? main->halfWidth() : 10) + kExitMargin;
    float side = scrub_.exitSide;
    if (side == 0) side = at.x < centre ? -1.0f : 1.0f;
    return {centre + side * reach, at.y, 0};
}

void ScrubChore::Complete() {
    if (isCompleted) return;
    if (scrub_.completeNeedsCleanLayer) {
        ScratchController* layer = liquidLayer.Get();
        if (!layer || !layer->IsCompleted()) return;
        layer->gameObject().SetActive(false);
    }
    isCompleted = true;
    ownTapped_ = false;
    if (pressing_) PressEnded();
    ShowSpray(false);
    onStageCompleted.Invoke();
    Tool* t = tool.Get();
    if (!t) {
        gameObject().SetActive(false);
        return;
    }
    // Locked, it is silent and no longer follows the finger on its way out.
    t->DisableMove(true);
    const engine::Ref<ScrubChore> self(this);
    engine::Tweens::Move(t->transform(), ExitPoint(), scrub_.exitSeconds).OnComplete([self] {
        if (ScrubChore* chore = self.Get()) chore->gameObject().SetActive(false);
    });
}

void ScrubChore::PlayWaterAnimation(float delay) {
    engine::Tweens::DelayedCall(this, delay, [this] {
        if (_stage)
            if (engine::GameObject* sparkles = _stage->_sparkles.Get()) sparkles->SetActive(true);
    });
}
