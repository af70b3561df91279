/*
 * Moves a tool to the pointer, converting between the main camera's world, where the pointer is
 * read, and the overlay camera's, where the tool is drawn. OnEnable finds the cameras and locks
 * the tool, so MoveTool leaves it in place until DisableMove(false) is called. ToolPointUnder and
 * FingerPointFor undo each other in X and Y through the same OverlayFactor, so a change to one
 * must be matched in the other.
 */
#include "game/tools/Tool.h"

#include <string>

#include "engine/assets/field_codec.h"
#include "engine/camera/camera.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"

using engine::Camera;
using engine::Vec2;
using engine::Vec3;

namespace {
constexpr float kMovedDistance = 0.001f;
}

void Tool::OnEnable() {
    disableMove = true;
    cameraMissingLogged_ = false;
    // A camera already set is kept; Camera::main() only fills an empty reference.
    if (!mainCamera) mainCamera = Camera::main();
    // The overlay camera is always the main camera's first child, whatever the scene says.
    if (Camera* main = mainCamera.Get(); main && main->transform().childCount() > 0)
        overlayCamera = main->transform().GetChild(0)->gameObject().GetComponent<Camera>();
}

float Tool::OverlayFactor() const {
    const Camera* main = mainCamera.Get();
    const Camera* overlay = overlayCamera.Get();
    if (!main || !overlay || main->orthographicSize == 0) return 1;
    return overlay->orthographicSize / main->orthographicSize;
}

Vec3 Tool::ToolPointUnder(Vec2 screen) const {
    const Camera* main = mainCamera.Get();
    if (!main) return {screen.x, screen.y, 0};
    Vec3 p = main->ScreenToWorldPoint(Vec3(screen, 0));
    if (overlayCamera) {
        // Both cameras look from the same centre, so the size ratio alone maps one world
        // onto the other.
        const float k = OverlayFactor();
        // With main size 5, overlay size 10 and the centre at x 1, a main-world x of 3 becomes 1 +
        // 2 * (3 - 1) = 5; FingerPointFor takes 5 back to 3.
        const Vec3 c = main->transform().position();
        p.x = c.x + k * (p.x - c.x);
        p.y = c.y + k * (p.y - c.y);
    }
    return {p.x, p.y, 0};
}

Vec2 Tool::FingerPointFor(Vec3 toolWorld) const {
    const Camera* main = mainCamera.Get();
    if (!main) return toolWorld.xy();
    Vec3 p = toolWorld;
    if (overlayCamera) {
        const float k = OverlayFactor();
        const Vec3 c = main->transform().position();
        // An overlay size of 0 gives a factor of 0, which can't be divided by, so the point is
        // left as it is.
        if (k != 0) {
            p.x = c.x + (p.x - c.x) / k;
            p.y = c.y + (p.y - c.y) / k;
        }
    }
    return main->WorldToScreenPoint(p).xy();
}

Vec3 Tool::PutUnderFinger(engine::GameObject& object, const Camera* mainCamera) {
    // A locked tool stays put, and the returned position is then the one it already had.
    if (Tool* tool = object.GetComponent<Tool>()) {
        tool->MoveTool();
    } else if (mainCamera) {
        const Vec3 p = mainCamera->ScreenToWorldPoint(Vec3(engine::Input::mousePosition().xy(), 0));
        object.transform().SetPosition({p.x, p.y, 0});
    }
    return object.transform().position();
}

void Tool::MoveTool() {
    if (disableMove) {
        engine::Log::Error("DisableMove is : True");
        isMoving = false;
        return;
    }
    if (!mainCamera) {
        if (!cameraMissingLogged_)
            engine::Log::Error("Tool on '" + gameObject().name() +
                               "' has no main camera to follow the finger with");
        cameraMissingLogged_ = true;
        isMoving = false;
        return;
    }
    const Vec3 target = ToolPointUnder(engine::Input::mousePosition().xy());
    // Compared before the position is written, since afterwards the distance would be 0 and
    // isMoving would never be true.
    isMoving = Vec3::Distance(transform().position(), target) > kMovedDistance;
    transform().SetPosition(target);
}

void Tool::Bind(engine::ClassBuilder<Tool>& c) {
    c.Field("mainCamera", &Tool::mainCamera)
        .Field("overlayCamera", &Tool::overlayCamera)
        .Field("disableMove", &Tool::disableMove)
        .Method("DisableMove", &Tool::DisableMove)
        .Method("MoveTool", &Tool::MoveTool);
}

ENGINE_REGISTER(Tool)
