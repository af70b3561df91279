#pragma once

#include "engine/assets/registry.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/vec.h"

namespace engine {
class Camera;
class GameObject;
}  // namespace engine

// A hand-held tool (water gun, blower, scraper...) that the chore puts under the finger.
// The scene is framed by the main camera, the tool is drawn by the overlay camera (a child
// of the main camera, often with another size), so the finger's point is carried from the
// main camera's world into the overlay camera's: drawn there, the tool sits exactly under
// the finger. It is locked every time it becomes active; the chore unlocks it once it has
// slid the tool into view.
//
// The tool reads the pointer from the engine's input, so anything that presses and moves
// the pointer there (a finger, scripted input, the autoplay bot) drives it the same way.
class Tool : public engine::Component {
    ENGINE_COMPONENT(Tool, "Tool")

    engine::Ref<engine::Camera> mainCamera;
    engine::Ref<engine::Camera> overlayCamera;
    bool disableMove = false;
    // The last MoveTool moved the tool: chores show water or dust only while it is true.
    bool isMoving = false;

    void OnEnable() override;

    void DisableMove(bool status) { disableMove = status; }
    bool CheckDisableMove() const { return disableMove; }
    // Puts the tool under the finger; chores call it every frame the finger is held.
    void MoveTool();

    // Puts `object` under the finger: through its Tool when it has one (drawn by the overlay
    // camera), else at the main camera's world point (z = 0). Returns where it went.
    static engine::Vec3 PutUnderFinger(engine::GameObject& object,
                                       const engine::Camera* mainCamera);

    // Where MoveTool puts the tool for a finger at this screen point (z = 0).
    engine::Vec3 ToolPointUnder(engine::Vec2 screen) const;
    // The other way round: the screen point a finger must be at for the tool to sit at this
    // world point, for a bot that wants the tool's origin somewhere.
    engine::Vec2 FingerPointFor(engine::Vec3 toolWorld) const;

  private:
    // Overlay size over main size, or 1 without an overlay camera.
    float OverlayFactor() const;
    bool cameraMissingLogged_ = false;
};
