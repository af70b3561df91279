/*
 * Recomputes the object's scale every frame from the rest scale stored in Awake, not from the
 * current scale, so the wavering never accumulates.
 */
#include "game/presentation/ScaleFlicker.h"

#include <cmath>

#include "engine/assets/field_codec.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"

void ScaleFlicker::Awake() {
    restScale_ = transform().localScale();
}

void ScaleFlicker::Update() {
    time_ += engine::Time::deltaTime();
    // Two rhythms a little out of step on each axis: no visible period.
    const float t = time_ * speed;
    // The weights add up to 1, so wx and wy stay within -1..1 and amount is the largest swing:
    // 0.12 keeps the scale between 0.88 and 1.12 of rest.
    const float wx = 0.6f * std::sin(t) + 0.4f * std::sin(t * 1.73f + 1.1f);
    const float wy = 0.6f * std::sin(t * 1.31f + 0.5f) + 0.4f * std::sin(t * 2.17f);
    transform().SetLocalScale(
        {restScale_.x * (1 + amount.x * wx), restScale_.y * (1 + amount.y * wy), restScale_.z});
}

void ScaleFlicker::OnDisable() {
    transform().SetLocalScale(restScale_);
}

void ScaleFlicker::Bind(engine::ClassBuilder<ScaleFlicker>& c) {
    c.Field("amount", &ScaleFlicker::amount).Field("speed", &ScaleFlicker::speed);
}

ENGINE_REGISTER(ScaleFlicker)
