#pragma once

#include "engine/math/vec.h"
#include "engine/tween/tweens.h"

namespace engine {
class CanvasGroup;
class Graphic;
class Image;
class RectTransform;
}  // namespace engine

// Tween shortcuts on UI elements. Each tween belongs to the element and dies with it.
namespace engine::Tweens {

// The colour's alpha of an image or a text.
Tween Fade(Graphic& graphic, float alpha, float duration);
Tween Color(Graphic& graphic, engine::Color to, float duration);
Tween FillAmount(Image& image, float to, float duration);
// The alpha of a whole group of elements.
Tween Fade(CanvasGroup& group, float alpha, float duration);
// The anchored position, in canvas units.
Tween AnchorPos(RectTransform& rect, Vec2 to, float duration);
Tween AnchorPosX(RectTransform& rect, float to, float duration);
Tween AnchorPosY(RectTransform& rect, float to, float duration);

}  // namespace engine::Tweens
