#pragma once

#include "engine/assets/registry.h"
#include "engine/ui/rect.h"
#include "engine/ui/ui_mesh.h"

namespace engine {

class RectTransform;

// Anything a canvas draws: images and texts. A graphic fills its RectTransform's rectangle,
// is tinted by `color` (its alpha fades it, multiplied by the canvas groups above), and, as
// a raycast target, takes the pointer for itself and the objects above it.
class Graphic : public Component {
    ENGINE_COMPONENT(Graphic, "Graphic")

    Color color{1, 1, 1, 1};
    bool raycastTarget = true;

    void Awake() override;

    RectTransform& rectTransform();

    float alpha() const { return color.a; }
    void SetAlpha(float alpha) { color.a = alpha; }

    // The look a button gives its graphic (pressed, disabled), multiplied into color when
    // drawn, so tweens of color and the button's look do not fight.
    Color stateTint() const { return stateTint_; }
    void SetStateTint(Color tint) { stateTint_ = tint; }
    Color drawnColor() const { return color * stateTint_; }

    // The triangles of this graphic in its local space, for its rectangle. pixelsPerUnit is
    // the canvas scale, for graphics that rasterise (text).
    virtual void BuildMesh(UiMesh& mesh, const Rect& rect, float pixelsPerUnit) = 0;

  private:
    Color stateTint_{1, 1, 1, 1};
};

}  // namespace engine
