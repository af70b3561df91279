/*
 * Keeps the settings panel's two switches in step with the stored sound and vibration settings.
 * Opening the panel reads the stored values into the position flags, draws both switches and
 * connects the buttons. A tap goes through ButtonClicked, which flips and applies the stored
 * setting, and MoveSwitch, which flips the position flag and redraws. The stored setting and the
 * flag are flipped separately, so they agree as long as both steps run.
 */
#include "game/screens/SettingsUIButton.h"

#include "engine/assets/field_codec.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/sprite_codec.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/base/EventsManager.h"
#include "game/base/SettingsState.h"
#include "game/base/SoundAndHaptics.h"
#include "game/services/ServiceManager.h"

using Quillmoth::Core::ServiceManager;

void SettingsUIButton::OnEnable() {
    isSoundPosition1 = SettingsState::SoundState();
    isVibPosition1 = SettingsState::HapticState();
    // Drawn through ShowSwitch and not MoveSwitch, so opening the panel flips nothing and plays no
    // click.
    ShowSwitch(soundObject.Get(), soundBtn.Get(), isSoundPosition1);
    ShowSwitch(vibObject.Get(), vibBtn.Get(), isVibPosition1);
    if (engine::Button* button = soundBtn.Get()) {
        // OnEnable runs again whenever the panel is reopened. Without the removal a second opening
        // would leave two listeners, and one tap would flip the setting twice, back to where it
        // was.
        button->onClick.RemoveAllListeners();
        button->onClick.AddListener([this] { ButtonClicked("Sound"); });
    }
    if (engine::Button* button = vibBtn.Get()) {
        button->onClick.RemoveAllListeners();
        button->onClick.AddListener([this] { ButtonClicked("Vibration"); });
    }
    if (engine::Button* button = ppBtn.Get()) {
        button->onClick.RemoveAllListeners();
        button->onClick.AddListener([] {
            if (ServiceManager* services = ServiceManager::instance) services->OpenPrivacyLink();
        });
    }
}

void SettingsUIButton::ButtonClicked(const std::string& buttonType) {
    if (buttonType == "Sound") {
        SettingsState::SetSoundState(!SettingsState::SoundState());
        // Applied before MoveSwitch, which plays the button click, so the click already follows
        // the new setting: switching sound off mutes its own click and switching it on lets it be
        // heard.
        ApplyStoredSoundAndHaptics();
        MoveSwitch(soundObject.Get(), soundBtn.Get(), isSoundPosition1);
        engine::Log::Info(std::string("Sound Effect is :") +
                          (SettingsState::SoundState() ? "True" : "False"));
    } else if (buttonType == "Vibration") {
        SettingsState::SetHapticState(!SettingsState::HapticState());
        MoveSwitch(vibObject.Get(), vibBtn.Get(), isVibPosition1);
        ApplyStoredSoundAndHaptics();
        engine::Log::Info(std::string("Vibration Effect is :") +
                          (SettingsState::HapticState() ? "True" : "False"));
    } else {
        engine::Log::Error("Invalid button type provided!");
    }
}

bool SettingsUIButton::MoveSwitch(engine::RectTransform* knob, engine::Button* button,
                                  bool& atPosition1) {
    // Stops before the position flag changes. ButtonClicked has flipped the stored setting by
    // then, and the next OnEnable reads the flag from it again.
    if (!knob || !button) {
        engine::Log::Error("UI element or button is not assigned!");
        return false;
    }
    EventsManager::onHandleAudios();
    if (ServiceManager* services = ServiceManager::instance) services->ButtonClick();
    // A reference to isSoundPosition1 or isVibPosition1, so the caller's member changes.
    atPosition1 = !atPosition1;
    ShowSwitch(knob, button, atPosition1);
    return true;
}

void SettingsUIButton::ShowSwitch(engine::RectTransform* knob, engine::Button* button, bool on) {
    // Knob and button are handled separately, so one can be missing and the other is still drawn.
    // With the default positions the knob sits at x = 15 for on and x = -15 for off. The
    // background is the Image on the button's own object.
    if (knob) knob->anchoredPosition = on ? position1 : position2;
    if (button)
        if (auto* image = button->gameObject().GetComponent<engine::Image>())
            image->sprite = on ? onSprite : offSprite;
}

void SettingsUIButton::Bind(engine::ClassBuilder<SettingsUIButton>& c) {
    // The two position flags are not listed, since OnEnable overwrites them from the stored
    // settings.
    c.Field("soundObject", &SettingsUIButton::soundObject)
        .Field("vibObject", &SettingsUIButton::vibObject)
        .Field("soundBtn", &SettingsUIButton::soundBtn)
        .Field("vibBtn", &SettingsUIButton::vibBtn)
        .Field("ppBtn", &SettingsUIButton::ppBtn)
        .Field("offSprite", &SettingsUIButton::offSprite)
        .Field("onSprite", &SettingsUIButton::onSprite)
        .Field("position1", &SettingsUIButton::position1)
        .Field("position2", &SettingsUIButton::position2)
        .Field("settingsForIOS", &SettingsUIButton::settingsForIOS)
        .Method("ButtonClicked", &SettingsUIButton::ButtonClicked);
}

ENGINE_REGISTER(SettingsUIButton)
