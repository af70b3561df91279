#pragma once

#include "engine/assets/registry.h"
#include "engine/assets/scene_event.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/vec.h"
#include "engine/tween/tween.h"

namespace engine {
class Camera;
class SpriteRenderer;
}  // namespace engine

// One cobweb. While the broom is in it and the finger is down it shakes and dusts; after
// oscillationDuration of rubbing (counted over as many strokes as it takes) it fades out and
// reports onCompletion. With isAutoComplete one touch is enough: it goes on counting without the
// finger. Each web shakes with its own tween, so stopping one web never stops another.
class CobWebEffect : public engine::Component {
    ENGINE_COMPONENT(CobWebEffect, "CobWebEffect")
    bool isAutoComplete = false;
    bool isRotate = false;
    engine::Ref<engine::GameObject> broomObject;
    engine::Ref<engine::GameObject> boneTransform;  // the part that shakes; optional
    engine::Ref<engine::SpriteRenderer> spriteRenderer;
    float oscillationAmount = 0.2f;
    float oscillationDuration = 2;
    float fadeDuration = 1;
    bool isCompleted = false;
    engine::Ref<engine::GameObject> cobWebEffect;  // dust while rubbing; optional
    engine::Ref<engine::Camera> mainCamera;
    engine::SceneEvent onCompletion;
    bool isOscillating = false;
    bool isStarted = false;
    bool isTouchingCobweb = false;
    float touchTime = 0;

    void Start() override;
    void Update() override;
    void OnTriggerEnter2D(engine::Collider2D& other) override;
    void OnTriggerExit2D(engine::Collider2D& other) override;
    // Arms the web (the chore does it when the broom is in).
    void StartEffect();

  private:
    void Shake();
    void ResetShake();
    void FadeOut();
    void TurnBroom();
    engine::Vec3 initialBonePosition_{};
    engine::Tween shake_;
    int broomSide_ = 0;  // -1 left half, 1 right half, 0 not turned yet
};
