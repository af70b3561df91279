#pragma once

#include <vector>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/math/vec.h"

namespace engine {

class Canvas;
class Graphic;
class UiPointerHandler;

// Sends the pointer to the UI once per frame, in the input phase right after the pointer
// state is read (so clicks land before Update), and answers the input system's over-UI
// test. Created by the first canvas of a world.
//
// A raycast looks at root canvases from the highest sorting order down (equal orders: the
// one drawn later first), and in a canvas from the last drawn element back: the first
// raycast target under the point wins. Canvas groups that do not block raycasts take their
// subtree out of the test; masks cut it to their rectangle.
class UiEventSystem : public WorldService {
  public:
    explicit UiEventSystem(World& world);
    ~UiEventSystem() override;

    struct Hit {
        Graphic* graphic = nullptr;
        Canvas* canvas = nullptr;
        bool interactable = true;  // no canvas group above forbids interaction
    };
    // Every raycast target under the screen point, topmost first.
    std::vector<Hit> RaycastAll(Vec2 screen) const;
    // The topmost raycast target under the point (graphic null when none).
    Hit Raycast(Vec2 screen) const;
    bool IsPointerOverUi(Vec2 screen) const { return Raycast(screen).graphic != nullptr; }

    // How far the pointer must travel before a press becomes a drag, as a share of the
    // screen's shorter side: a finger that rolls a little on a phone still taps.
    float dragThreshold = 0.02f;

    // The object whose handler took the current press, if any.
    GameObject* pressedObject() const;
    bool dragging() const { return dragging_; }

    // Runs one frame of pointer events; the frame calls it, tests may too.
    void ProcessPointer();

  private:
    // Root canvases, lowest first (the order they draw in).
    std::vector<Canvas*> CanvasesInDrawOrder() const;
    void Press(Vec2 position);
    void Hold(Vec2 position);
    void Release(Vec2 position);
    UiPointerHandler* Handler(const Ref<Component>& ref) const;

    World& world_;
    int hook_;
    bool tracking_ = false;
    bool dragging_ = false;
    bool eligibleForClick_ = false;
    Vec2 pressPosition_{}, lastPosition_{};
    Ref<Component> pressHandler_;
    Ref<Component> dragHandler_;
    bool pressInside_ = false;
};

}  // namespace engine
