#include "game/tools/ZRotation.h"

#include <string_view>

#include "engine/assets/field_codec.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/physics/collider2d.h"
#include "engine/tween/tweens.h"
#include "game/flow/Task.h"

namespace {
constexpr float kColliderDelaySeconds = 0.5f;
}

void ZRotation::OnEnable() {
    if (isAutoEnable) return;
    engine::Collider2D* collider = gameObject().GetComponent<engine::Collider2D>();
    if (!collider) return;
    collider->SetEnabled(false);
    const engine::Ref<engine::Collider2D> colliderRef(collider);
    engine::Tweens::DelayedCall(this, kColliderDelaySeconds, [colliderRef] {
        if (engine::Collider2D* c = colliderRef.Get()) c->SetEnabled(true);
    });
}

void ZRotation::Update() {
    // Some buffing and painting chores want the tool still until the player's first touch.
    if (Task::isTouchedBuff) return;
    // One pointer here: a finger resting on the screen is a held pointer.
    if (!isAutoRotate && !engine::Input::GetMouseButton(0)) return;
    transform().Rotate({0, 0, rotationSpeed * engine::Time::deltaTime()});
}

void ZRotation::OnTriggerEnter2D(engine::Collider2D& other) {
    // Matched by registered name: the collision objects belong to the creature chores.
    for (const auto& component : other.gameObject().components())
        if (std::string_view(component->TypeName()) == kCollisionObjectType) {
            gameObject().SetActive(false);
            return;
        }
}

void ZRotation::Bind(engine::ClassBuilder<ZRotation>& c) {
    c.Field("rotationSpeed", &ZRotation::rotationSpeed)
        .Field("isAutoRotate", &ZRotation::isAutoRotate)
        .Field("isAutoEnable", &ZRotation::isAutoEnable);
}

ENGINE_REGISTER(ZRotation)
