/*
 * Ties taps to a single collider: one function tests this frame's press through a physics point
 * query, the other derives a point to aim at from the collider's bounds.
 */
#include "engine/physics/pointer_press.h"

#include "engine/camera/camera.h"
#include "engine/input/input.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/physics2d.h"

namespace engine {

bool PressedOnCollider(const Collider2D* own) {
    if (!own || !Input::GetMouseButtonDown(0)) return false;
    Camera* camera = Camera::main();
    if (!camera) return false;
    const Vec3 point = camera->ScreenToWorldPoint(Input::mousePosition());
    // The query covers enabled colliders only, so `own` needs no such check here.
    for (Collider2D* hit : Physics2D::Get().OverlapPointAll(point.xy()))
        if (hit == own) return true;
    return false;
}

std::optional<Vec3> PressPoint(const Collider2D* own) {
    if (!own || !own->isActiveAndEnabled()) return std::nullopt;
    const Bounds2D box = own->bounds();
    // Corners (2, 0) and (6, 4) give (4, 2, 0).
    return Vec3{(box.min.x + box.max.x) / 2, (box.min.y + box.max.y) / 2, 0};
}

}  // namespace engine
