/*
 * Turns pointer events into clicks and into a tint on the target graphic. accepted_ is set when a
 * press begins and decides whether a later click counts, while pressed_ and pressInside_ only feed
 * the look through isPressed. ShowState also runs in every LateUpdate, so a change in a canvas
 * group above shows up without the button being told.
 */
#include "engine/ui/button.h"

#include "engine/ui/canvas_group.h"

namespace engine {

void Button::Awake() {
    if (!targetGraphic) targetGraphic = gameObject().GetComponent<Graphic>();
}

void Button::OnDisable() {
    pressed_ = pressInside_ = accepted_ = false;
    // A switched-off button leaves its graphic as it found it.
    if (Graphic* g = targetGraphic.Get()) g->SetStateTint(normalColor);
}

void Button::SetInteractable(bool on) {
    interactable = on;
    // Only the pressed look ends here; accepted_ stays, and OnPointerClick asks IsInteractable
    // again.
    if (!on) pressed_ = false;
    ShowState();
}

bool Button::IsInteractable() const {
    return interactable && CanvasGroup::EffectOn(gameObject()).interactable;
}

void Button::ShowState() {
    Graphic* g = targetGraphic.Get();
    if (!g) return;
    if (!IsInteractable())
        g->SetStateTint(disabledColor);
    else
        g->SetStateTint(isPressed() ? pressedColor : normalColor);
}

void Button::OnPointerDown(const PointerEventData&) {
    // A press on a button that cannot be used does not become a click later.
    accepted_ = IsInteractable();
    if (!accepted_) return;
    pressed_ = pressInside_ = true;
    ShowState();
}

void Button::OnPointerUp(const PointerEventData&) {
    pressed_ = false;
    ShowState();
}

void Button::OnPointerClick(const PointerEventData&) {
    if (!accepted_ || !isActiveAndEnabled() || !IsInteractable()) return;
    // Cleared before the handlers run, so one press raises onClick at most once even if a handler
    // leads back here.
    accepted_ = false;
    onClick.Invoke();
}

void Button::OnPressHover(bool inside) {
    pressInside_ = inside;
    ShowState();
}

void Button::OnPressCancelled() {
    pressed_ = accepted_ = false;
    ShowState();
}

void Button::Bind(ClassBuilder<Button>& c) {
    c.Field("interactable", &Button::interactable)
        .Field("onClick", &Button::onClick)
        .Field("targetGraphic", &Button::targetGraphic)
        .Field("normalColor", &Button::normalColor)
        .Field("pressedColor", &Button::pressedColor)
        .Field("disabledColor", &Button::disabledColor)
        .Method("interactable", &Button::SetInteractable);
}

}  // namespace engine

ENGINE_REGISTER(engine::Button)
