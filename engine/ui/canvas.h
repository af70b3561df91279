#pragma once

#include "engine/assets/registry.h"
#include "engine/render/screen_drawable.h"
#include "engine/ui/rect.h"

namespace engine {

// The root of a screen-space UI: it covers the screen and draws its subtree of UI elements
// in hierarchy order (a parent, then its children in sibling order), after the cameras.
// Layouts are made against a reference resolution; the scale from canvas units to pixels
// blends the width and height ratios of the screen to the reference:
//   scale = 2 ^ lerp(log2(screenW / refW), log2(screenH / refH), matchWidthOrHeight)
// The default matches width, so a layout made for a 1080-wide phone never runs off the sides
// of a wider or narrower screen; taller and shorter screens gain or lose height instead.
//
// Canvases draw in rising sortingOrder (equal orders in the order found) and, for pointers,
// the highest order is on top. A canvas inside another canvas is laid out and drawn as part
// of the outer one.
class Canvas : public ScreenDrawable {
    ENGINE_COMPONENT(Canvas, "Canvas")

    int sortingOrder = 0;
    Vec2 referenceResolution{1080, 1920};
    float matchWidthOrHeight = 0;  // 0 width, 1 height
    // Lays the children out in the screen's play area (Screen::playArea) instead of the whole
    // screen, so what is anchored to the bottom edge sits above the strip kept there.
    bool fitPlayArea = false;

    int screenOrder() const override { return sortingOrder; }
    void DrawScreen(DrawContext& context) override;

    void Awake() override;

    // Screen pixels per canvas unit.
    float scaleFactor() const;
    // The canvas's size in canvas units (the screen divided by the scale).
    Vec2 size() const;
    // The canvas's own rectangle, around its origin at the centre of the screen: the screen,
    // or with fitPlayArea the play area.
    Rect rect() const;
    // Canvas space to screen pixels (origin bottom left, y up).
    Mat4 canvasToScreenMatrix() const;

    // No canvas above this one: it draws and takes pointers itself.
    bool isRootCanvas() const;

    // Applies layout groups and size fitters and lines up every Transform below the canvas.
    // Runs before pointer events and drawing; game code calls it after building UI when it
    // needs positions at once.
    void UpdateLayout();
};

}  // namespace engine
