/*
 * Moves the object 0.1 up and back in an endless tween, one second each way.
 */
#include "game/presentation/MoveUpDownLoop.h"

#include "engine/core/transform.h"
#include "engine/tween/tweens.h"

void MoveUpDownLoop::OnEnable() {
    startPosition_ = transform().position();
    bob_ = engine::Tweens::MoveY(transform(), startPosition_.y + 0.1f, 1.0f)
               .SetEase(engine::Ease::InOutQuad)
               .SetLoops(-1, engine::LoopType::Yoyo);
}

void MoveUpDownLoop::OnDisable() {
    bob_.Kill();
    // Otherwise the next activation would take a mid-bob position as its start.
    transform().SetPosition(startPosition_);
}

void MoveUpDownLoop::Bind(engine::ClassBuilder<MoveUpDownLoop>&) {}

ENGINE_REGISTER(MoveUpDownLoop)
