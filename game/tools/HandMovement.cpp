/*
 * Starts a local-move tween on its own transform when enabled and kills it when disabled, with the
 * path, timing and looping read from the bound fields.
 */
#include "game/tools/HandMovement.h"

#include "engine/assets/field_codec.h"
#include "engine/core/transform.h"
#include "engine/tween/tweens.h"
#include "game/tools/LoopTypeCodec.h"

void HandMovement::OnEnable() {
    // An older tween left running would fight the new one over the position. The reset then holds
    // the hand at startPos through the delay.
    engine::Tweens::KillTarget(transform());
    transform().SetLocalPosition(startPos);
    engine::Tweens::LocalMove(transform(), endPos, duration)
        .SetLoops(isLoop ? -1 : 1, loopType)
        .SetDelay(delay);
}

void HandMovement::OnDisable() {
    engine::Tweens::KillTarget(transform());
}

void HandMovement::Bind(engine::ClassBuilder<HandMovement>& c) {
    c.Field("isLoop", &HandMovement::isLoop)
        .Field("startPos", &HandMovement::startPos)
        .Field("endPos", &HandMovement::endPos)
        .Field("duration", &HandMovement::duration)
        .Field("delay", &HandMovement::delay)
        .Field("loopType", &HandMovement::loopType);
}

ENGINE_REGISTER(HandMovement)
