/*
 * Measures how long a web is rubbed and turns that time into shaking, dust and a final fade. The
 * trigger callbacks keep the touching flag, and Update combines it with the mouse button to add up
 * touchTime. Nothing is counted before StartEffect, and FadeOut sets isCompleted, which stops
 * Update until the web is armed again.
 */
#include "game/chores/CobWebs.h"

#include "engine/assets/field_codec.h"
#include "engine/camera/camera.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/device/device.h"
#include "engine/input/input.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/sprite_tweens.h"
#include "engine/tween/tweens.h"

void CobWebEffect::Start() {
    // A world position, read once; the shake swings out from it and ResetShake returns the bone to
    // it.
    if (engine::GameObject* bone = boneTransform.Get())
        initialBonePosition_ = bone->transform().position();
}

void CobWebEffect::StartEffect() {
    isStarted = true;
    isCompleted = false;
}

void CobWebEffect::OnTriggerEnter2D(engine::Collider2D&) {
    if (engine::Input::GetMouseButton(0)) isTouchingCobweb = true;
}

void CobWebEffect::OnTriggerExit2D(engine::Collider2D&) {
    // In auto mode leaving the web changes nothing, so the count and the shake go on.
    if (isAutoComplete) return;
    isTouchingCobweb = false;
    ResetShake();
}

void CobWebEffect::TurnBroom() {
    engine::GameObject* broom = broomObject.Get();
    const engine::Camera* camera = mainCamera ? mainCamera.Get() : engine::Camera::main();
    if (!broom || !camera) return;
    const float x = camera->WorldToScreenPoint(broom->transform().position()).x;
    const int side = x <= engine::Screen::width() / 2 ? -1 : 1;
    // Without this check every held frame would start another 0.3 s rotation.
    if (side == broomSide_) return;  // already turned (or turning) that way
    broomSide_ = side;
    engine::Tweens::Rotate(broom->transform(), {0, 0, side < 0 ? 90.0f : 0.0f}, 0.3f);
}

void CobWebEffect::Update() {
    if (!isStarted || isCompleted) return;
    const bool held = engine::Input::GetMouseButton(0);
    const bool released = engine::Input::GetMouseButtonUp(0);
    if (held && isRotate) TurnBroom();
    if (isTouchingCobweb && (held || isAutoComplete)) {
        touchTime += engine::Time::deltaTime();
        if (!isOscillating) {
            Shake();
            if (engine::GameObject* dust = cobWebEffect.Get()) dust->SetActive(true);
        }
        // touchTime is not cleared between strokes: with a duration of 2, strokes of 0.8 and 0.7 s
        // leave 1.5, and the web fades half a second into the third.
        if (touchTime < oscillationDuration) {
            // In auto mode the count survives the release, and the next Update starts the shake
            // afresh.
            if (released) ResetShake();
            return;
        }
        FadeOut();
    }
    // Reached when the web is not being rubbed, and once more in the frame that starts the fade.
    if (engine::GameObject* dust = cobWebEffect.Get()) dust->SetActive(false);
    if (released) ResetShake();
}

void CobWebEffect::Shake() {
    // Set before the bone is looked up, so a web without one still counts as shaking and Update
    // does not call Shake every frame.
    isOscillating = true;
    engine::GameObject* bone = boneTransform.Get();
    if (!bone) return;
    engine::Transform& t = bone->transform();
    shake_ = engine::Tweens::Move(t, initialBonePosition_ + engine::Vec3{oscillationAmount, 0, 0},
                                  0.025f)
                 .SetEase(engine::Ease::InOutSine)
                 .SetLoops(-1, engine::LoopType::Yoyo);
}

void CobWebEffect::ResetShake() {
    if (!isOscillating) return;
    // The endless tween has to stop first, or it would pull the bone away from its rest position
    // again.
    shake_.Kill();
    if (engine::GameObject* bone = boneTransform.Get())
        bone->transform().SetPosition(initialBonePosition_);
    isOscillating = false;
}

void CobWebEffect::FadeOut() {
    isCompleted = true;
    engine::Log::Info("FadeOutCobweb: is in process");
    // The shake tween is left running so the web trembles while it fades. With this flag down,
    // ResetShake returns early and cannot stop it; the callback below does.
    isOscillating = false;
    touchTime = 0;
    engine::SpriteRenderer* sprite = spriteRenderer.Get();
    const engine::Ref<CobWebEffect> self(this);
    auto done = [self] {
        CobWebEffect* web = self.Get();
        if (!web) return;
        web->shake_.Kill();
        if (engine::SpriteRenderer* s = web->spriteRenderer.Get()) s->gameObject().SetActive(false);
        web->onCompletion.Invoke();
    };
    // With no sprite to fade, the web completes at once, so onCompletion is still raised.
    if (!sprite) {
        done();
        return;
    }
    engine::Tweens::Fade(*sprite, 0, fadeDuration).OnComplete(done);
}

void CobWebEffect::Bind(engine::ClassBuilder<CobWebEffect>& c) {
    c.Field("isAutoComplete", &CobWebEffect::isAutoComplete)
        .Field("isRotate", &CobWebEffect::isRotate)
        .Field("broomObject", &CobWebEffect::broomObject)
        .Field("boneTransform", &CobWebEffect::boneTransform)
        .Field("spriteRenderer", &CobWebEffect::spriteRenderer)
        .Field("oscillationAmount", &CobWebEffect::oscillationAmount)
        .Field("oscillationDuration", &CobWebEffect::oscillationDuration)
        .Field("fadeDuration", &CobWebEffect::fadeDuration)
        .Field("cobWebEffect", &CobWebEffect::cobWebEffect)
        .Field("mainCamera", &CobWebEffect::mainCamera)
        .Field("onCompletion", &CobWebEffect::onCompletion)
        .Method("StartEffect", &CobWebEffect::StartEffect);
}

ENGINE_REGISTER(CobWebEffect)
