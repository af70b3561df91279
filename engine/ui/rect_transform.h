#pragma once

#include <array>
#include <optional>

#include "engine/assets/registry.h"
#include "engine/math/mat4.h"
#include "engine/ui/rect.h"

namespace engine {

class Canvas;

// Where a UI element sits inside its parent's rectangle. The anchors mark fractions of the
// parent's rectangle (min = max pins a point, min < max stretches with the parent); the pivot
// is the fraction of the element that sits on the anchored point, moved by anchoredPosition;
// sizeDelta is the size beyond what the anchors span. Units are canvas units (the 1080 x 1920
// reference), so a layout holds on any screen.
//
// The object's Transform keeps supplying the element's scale and rotation, applied about the
// pivot. The Transform's local x and y follow the anchored point, and moving the Transform
// (a tween, say) moves anchoredPosition by the same amount.
class RectTransform : public Component {
    ENGINE_COMPONENT(RectTransform, "RectTransform")

    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{};
    Vec2 sizeDelta{100, 100};

    // The element's own rectangle in its local space: the pivot is at the origin.
    Rect rect() const;
    // The same for a given parent rectangle (the canvas walk knows it already).
    Rect rectIn(const Rect& parent) const;
    Vec2 size() const { return rect().size(); }
    // Sets sizeDelta so the rectangle gets this size with the current anchors.
    void SetSize(Vec2 size);
    // Pins both anchors to one point of the parent (keeps the size as it is now).
    void SetAnchors(Vec2 min, Vec2 max);

    // The rectangle this element is laid out in: the parent's, or the screen for a canvas.
    Rect parentRect() const;
    // Local position of the pivot in the parent's space (anchored point + anchoredPosition).
    Vec2 localPivotPosition() const;

    // Local space to the root canvas's space, and to screen pixels (origin bottom left).
    Mat4 localToCanvasMatrix() const;
    Mat4 localToScreenMatrix() const;
    // Corners in screen pixels: bottom left, top left, top right, bottom right.
    std::array<Vec2, 4> GetScreenCorners() const;
    // The smallest screen rectangle around the element, in pixels.
    Rect screenRect() const;
    // True when the screen point lies on the element (turned and scaled as drawn).
    bool ContainsScreenPoint(Vec2 screen) const;
    // A screen point in this element's local space; false when the element is squashed flat.
    bool ScreenToLocalPoint(Vec2 screen, Vec2& local) const;

    // The root canvas above (or on) this element, if any.
    Canvas* rootCanvas() const;

    // Brings the Transform's local position in line with the anchors, first taking over any
    // move made through the Transform since the last call. Returns the local position.
    Vec3 SyncTransform(const Rect& parent);

  private:
    std::optional<Vec2> written_;  // the local x and y last written to the Transform
};

// The object's RectTransform, added when it has none.
RectTransform& RectTransformOf(GameObject& object);

// Local space to parent space of one element laid out in parentRect, or of a plain object.
Mat4 UiLocalMatrix(GameObject& object, const Rect& parentRect);

}  // namespace engine
