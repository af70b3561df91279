/*
 * Runs an endless fade on the object's sprite, started on enable and killed on disable.
 */
#include "game/flow/FadeInOut.h"

#include "engine/core/game_object.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/sprite_tweens.h"
#include "engine/tween/tweens.h"

void FadeInOut::OnEnable() {
    auto* sprite = gameObject().GetComponent<engine::SpriteRenderer>();
    if (!sprite) return;
    // Each direction takes 0.5 s, so a full pulse lasts 1 s; it never ends by itself, hence the
    // kill in OnDisable.
    pulse_ = engine::Tweens::Fade(*sprite, 0.5f, 0.5f)
                 .SetEase(engine::Ease::InOutQuad)
                 .SetLoops(-1, engine::LoopType::Yoyo);
}

void FadeInOut::OnDisable() {
    pulse_.Kill(false);
}

void FadeInOut::Bind(engine::ClassBuilder<FadeInOut>&) {}

ENGINE_REGISTER(FadeInOut)
