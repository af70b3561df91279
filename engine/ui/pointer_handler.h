#pragma once

#include "engine/math/vec.h"

namespace engine {

// What the UI event system tells a handler about the one pointer. Positions are screen
// pixels from the bottom left.
struct PointerEventData {
    Vec2 position;       // where the pointer is now
    Vec2 pressPosition;  // where it went down
    Vec2 delta;          // moved since the last event
};

// Implemented by UI components that take the pointer (buttons, scroll views). The event
// system finds, for the topmost element under a press, the nearest object upwards whose
// handler wants presses, and separately the nearest one that wants drags; so a button inside
// a scroll view is tapped, and a drag that starts on it scrolls the view instead.
class UiPointerHandler {
  public:
    virtual ~UiPointerHandler() = default;

    virtual bool WantsPress() const { return false; }
    virtual bool WantsDrag() const { return false; }

    virtual void OnPointerDown(const PointerEventData&) {}
    // The pointer went up, wherever it is now.
    virtual void OnPointerUp(const PointerEventData&) {}
    // Up over the same handler that took the press, with no drag in between.
    virtual void OnPointerClick(const PointerEventData&) {}
    // While held: whether the pointer is over the handler that took the press.
    virtual void OnPressHover(bool /*inside*/) {}
    // A drag took over: this press will not become a click.
    virtual void OnPressCancelled() {}

    virtual void OnBeginDrag(const PointerEventData&) {}
    virtual void OnDrag(const PointerEventData&) {}
    virtual void OnEndDrag(const PointerEventData&) {}
};

}  // namespace engine
