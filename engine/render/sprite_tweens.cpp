/*
 * Builds sprite fade and color tweens by giving Property a getter and setter pair that reads and
 * writes the renderer's color.
 */
#include "engine/render/sprite_tweens.h"

#include "engine/render/sprite_renderer.h"

namespace engine {

namespace {

float SpriteAlpha(SpriteRenderer& s) {
    return s.color.a;
}
void SetSpriteAlpha(SpriteRenderer& s, float a) {
    // Red, green and blue stay as they are.
    s.color.a = a;
}
engine::Color SpriteColor(SpriteRenderer& s) {
    return s.color;
}
void SetSpriteColor(SpriteRenderer& s, engine::Color c) {
    s.color = c;
}

}  // namespace

Tween Tweens::Fade(SpriteRenderer& sprite, float alpha, float duration) {
    return Property<SpriteAlpha, SetSpriteAlpha>(sprite, alpha, duration);
}
// Writes alpha too, so it overlaps a Fade on the same sprite. Unqualified, Color would name this
// function here, not the type.
Tween Tweens::Color(SpriteRenderer& sprite, engine::Color to, float duration) {
    return Property<SpriteColor, SetSpriteColor>(sprite, to, duration);
}

}  // namespace engine
