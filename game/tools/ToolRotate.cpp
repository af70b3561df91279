/*
 * Swings the object between two rotations fixed in Start: the one it had then, and the same with Z
 * replaced by targetZRotation. Mouse button 0 going down or up picks the goal, and each Update
 * blends part of the way from the current rotation to it.
 */
#include "game/tools/ToolRotate.h"

#include <algorithm>

#include "engine/assets/field_codec.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"

using engine::Quat;

void ToolRotate::Start() {
    originalRotation = transform().rotation();
    const engine::Vec3 euler = transform().eulerAngles();
    targetRotation = Quat::Euler(euler.x, euler.y, targetZRotation);
}

void ToolRotate::Update() {
    if (engine::Input::GetMouseButtonDown(0)) isRotatingToTarget = true;
    if (engine::Input::GetMouseButtonUp(0)) isRotatingToTarget = false;
    const Quat& goal = isRotatingToTarget ? targetRotation : originalRotation;
    // At speed 10 and 0.016 s a frame, t is 0.16 of the gap still left, so the turn slows near its
    // goal.
    transform().SetRotation(
        Nlerp(transform().rotation(), goal, engine::Time::deltaTime() * rotationSpeed));
}

Quat ToolRotate::Nlerp(Quat from, Quat to, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    const float dot = from.x * to.x + from.y * to.y + from.z * to.z + from.w * to.w;
    // q and -q are the same rotation; the flip avoids the long way round.
    if (dot < 0) to = {-to.x, -to.y, -to.z, -to.w};
    return Quat{from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t,
                from.z + (to.z - from.z) * t, from.w + (to.w - from.w) * t}
        .Normalized();
}

void ToolRotate::Bind(engine::ClassBuilder<ToolRotate>& c) {
    c.Field("targetZRotation", &ToolRotate::targetZRotation)
        .Field("rotationSpeed", &ToolRotate::rotationSpeed);
}

ENGINE_REGISTER(ToolRotate)
