#pragma once

#include "engine/assets/scene_event.h"
#include "engine/ui/graphic.h"
#include "engine/ui/pointer_handler.h"

namespace engine {

// A tappable UI element. A click is a press on the button followed by a release over it,
// with no drag in between; it then raises onClick: first the calls set in the asset, then
// the handlers added from code. Game code makes a handler the only one with
//   button->onClick.RemoveAllListeners();
//   button->onClick.AddListener([this] { ... });
// (the asset's calls stay, as they are part of the scene).
//
// While pressed (and the finger is over it) the target graphic is darkened; when not
// interactable, by its own flag or a canvas group above, it is dimmed and ignores taps,
// though it still catches them so they do not reach the game behind it.
class Button : public Component, public UiPointerHandler {
    ENGINE_COMPONENT(Button, "Button")

    bool interactable = true;
    SceneEvent onClick;
    Ref<Graphic> targetGraphic;  // the graphic on the button's object when not set
    Color normalColor{1, 1, 1, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    void SetInteractable(bool on);
    // Own flag and every canvas group above allow interaction.
    bool IsInteractable() const;
    bool isPressed() const { return pressed_ && pressInside_; }

    void Awake() override;
    void OnEnable() override { ShowState(); }
    void OnDisable() override;
    void LateUpdate() override { ShowState(); }

    bool WantsPress() const override { return true; }
    void OnPointerDown(const PointerEventData&) override;
    void OnPointerUp(const PointerEventData&) override;
    void OnPointerClick(const PointerEventData&) override;
    void OnPressHover(bool inside) override;
    void OnPressCancelled() override;

  private:
    void ShowState();

    bool pressed_ = false;
    bool pressInside_ = false;
    bool accepted_ = false;  // the current press began while the button could be used
};

}  // namespace engine
