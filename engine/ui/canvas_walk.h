#pragma once

#include <functional>

#include "engine/core/game_object.h"
#include "engine/math/mat4.h"
#include "engine/ui/rect.h"

namespace engine {

class Canvas;
class RectTransform;

// One element of a canvas as it is drawn this frame, with what it inherits from above.
struct UiNode {
    GameObject* object = nullptr;
    RectTransform* rectTransform = nullptr;  // null on a plain object inside the UI
    Rect rect;                               // the element's rectangle in its local space
    Mat4 localToScreen;                      // local space to screen pixels
    float alpha = 1;                         // canvas group alphas down to here, multiplied
    bool interactable = true;                // no canvas group above forbids interaction
    bool blocksRaycasts = true;              // no canvas group above lets pointers through
    bool clipped = false;                    // a mask above limits drawing and pointers ...
    Rect clip;                               // ... to this screen rectangle (pixels)
};

// Visits the active part of a root canvas's subtree in drawing order: each element before
// its children, children in sibling order. Layout (size fitters, then layout groups) is
// applied on the way down, so every visited node has its final place.
void WalkCanvas(Canvas& canvas, const std::function<void(const UiNode&)>& visit);

// A screen point in a node's local space; false when the node is squashed flat.
bool ScreenToNodeLocal(const UiNode& node, Vec2 screen, Vec2& local);

}  // namespace engine
