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
    for (Collider2D* hit : Physics2D::Get().OverlapPointAll(point.xy()))
        if (hit == own) return true;
    return false;
}

}  // namespace engine
