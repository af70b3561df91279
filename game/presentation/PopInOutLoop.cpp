/*
 * Runs an endless scale tween from activation to deactivation.
 */
#include "game/presentation/PopInOutLoop.h"

#include "engine/core/transform.h"
#include "engine/tween/tweens.h"

void PopInOutLoop::OnEnable() {
    // Yoyo plays every other loop backwards, so one full breath takes two seconds.
    pulse_ = engine::Tweens::Scale(transform(), engine::Vec3{0.9f, 0.9f, 0.9f}, 1.0f)
                 .SetEase(engine::Ease::InOutQuad)
                 .SetLoops(-1, engine::LoopType::Yoyo);
}

void PopInOutLoop::OnDisable() {
    pulse_.Kill();
}

void PopInOutLoop::Bind(engine::ClassBuilder<PopInOutLoop>&) {}

ENGINE_REGISTER(PopInOutLoop)
