#pragma once

#include <string>

#include "engine/assets/registry.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/vec.h"
#include "engine/render/sprite.h"

namespace engine {
class Button;
class RectTransform;
}  // namespace engine

// The settings panel's sound and vibration switches and its privacy-policy link. A switch
// flips the stored setting, slides its knob and changes its background; the sound switch
// silences every sound of the game at once, the vibration switch every haptic pulse. When
// the panel opens, each switch shows the stored setting, so a restart never shows a switch
// that says the opposite of what the game does.
class SettingsUIButton : public engine::Component {
    ENGINE_COMPONENT(SettingsUIButton, "SettingsUIButton")

    engine::Ref<engine::RectTransform> soundObject;
    engine::Ref<engine::RectTransform> vibObject;
    engine::Ref<engine::Button> soundBtn;
    engine::Ref<engine::Button> vibBtn;
    engine::Ref<engine::Button> ppBtn;
    engine::SpritePtr offSprite;
    engine::SpritePtr onSprite;
    engine::Vec2 position1{15, 0};   // knob at "on"
    engine::Vec2 position2{-15, 0};  // knob at "off"
    bool isSoundPosition1 = true;
    bool isVibPosition1 = true;
    engine::Ref<engine::GameObject> settingsForIOS;

    void OnEnable() override;
    // "Sound" or "Vibration"; anything else is logged as an error.
    void ButtonClicked(const std::string& buttonType);

  private:
    // Moves a switch to the other side; false (logged) when its knob or button is missing.
    bool MoveSwitch(engine::RectTransform* knob, engine::Button* button, bool& atPosition1);
    void ShowSwitch(engine::RectTransform* knob, engine::Button* button, bool on);
};
