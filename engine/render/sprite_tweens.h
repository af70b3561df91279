#pragma once

#include "engine/math/vec.h"
#include "engine/tween/tweens.h"

namespace engine {
class SpriteRenderer;
}

// Tween shortcuts on sprite renderers; each tween belongs to the renderer and dies with it.
namespace engine::Tweens {

Tween Fade(SpriteRenderer& sprite, float alpha, float duration);
Tween Color(SpriteRenderer& sprite, engine::Color to, float duration);

}  // namespace engine::Tweens
