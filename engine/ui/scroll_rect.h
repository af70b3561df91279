#pragma once

#include "engine/assets/registry.h"
#include "engine/ui/pointer_handler.h"
#include "engine/ui/rect.h"

namespace engine {

class RectTransform;

// A scroll view: dragging moves the content RectTransform inside the viewport (the scroll
// view's own rectangle when none is set). Let go, the content glides on and slows down
// (inertia); pulled past an end it gives way less and less, then springs back (Elastic),
// or it stops hard at the ends (Clamped). The scroll position is normalizedPosition:
// x 0 left to 1 right, y 0 bottom to 1 top, readable and settable at any time.
// Scrolling runs on unscaled time, so a paused game still scrolls.
class ScrollRect : public Component, public UiPointerHandler {
    ENGINE_COMPONENT(ScrollRect, "ScrollRect")

    enum class MovementType { Unrestricted, Elastic, Clamped };

    Ref<RectTransform> content;
    Ref<RectTransform> viewport;
    bool horizontal = false;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;  // seconds to spring back, roughly
    bool inertia = true;
    float decelerationRate = 0.135f;  // share of the speed kept after one second

    Vec2 velocity() const { return velocity_; }
    void StopMovement() { velocity_ = {}; }
    bool isDragging() const { return dragging_; }

    Vec2 normalizedPosition();
    void SetNormalizedPosition(Vec2 position);
    float verticalNormalizedPosition() { return normalizedPosition().y; }
    void SetVerticalNormalizedPosition(float y);
    float horizontalNormalizedPosition() { return normalizedPosition().x; }
    void SetHorizontalNormalizedPosition(float x);

    void LateUpdate() override;
    void OnDisable() override;

    bool WantsDrag() const override { return true; }
    void OnBeginDrag(const PointerEventData& data) override;
    void OnDrag(const PointerEventData& data) override;
    void OnEndDrag(const PointerEventData& data) override;

  private:
    RectTransform* Viewport() const;
    // Lays the canvas out so the content's size is current.
    void EnsureLayout();
    // Viewport and content rectangles in the viewport's local space.
    bool Bounds(Rect& view, Rect& contentBounds) const;
    // How far the content, moved by delta, would have to move back to sit inside the view.
    Vec2 OffsetToFit(const Rect& view, const Rect& contentBounds, Vec2 delta) const;
    void MoveContentTo(Vec2 anchoredPosition);

    bool dragging_ = false;
    Vec2 velocity_{};
    Vec2 pointerStartLocal_{};
    Vec2 contentStartPosition_{};
    Vec2 previousPosition_{};
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::ScrollRect::MovementType,
                  {"Unrestricted", engine::ScrollRect::MovementType::Unrestricted},
                  {"Elastic", engine::ScrollRect::MovementType::Elastic},
                  {"Clamped", engine::ScrollRect::MovementType::Clamped})
