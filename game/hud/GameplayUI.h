#pragma once

#include <functional>

#include "engine/assets/registry.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class AudioSource;
class CanvasGroup;
class Image;
}  // namespace engine

// The top bar (home, settings, rating). It fades away while the player's finger is on the game
// and comes back when the finger lifts.
class GameplayUI : public engine::Component {
    ENGINE_COMPONENT(GameplayUI, "GameplayUI")

    engine::Ref<engine::Image> fadeImage;
    engine::Ref<engine::AudioSource> buttonClickAudioSource;
    engine::Ref<engine::CanvasGroup> buttonsCanvasGroup;
    float animationDuration = 0.5f;
    bool finalScreen = false;
    bool isFadingOut = false;

    void Start() override;
    void Update() override;

    void ButtonClick();
    void Home();
    void Settings();
    void ShowRateUs();
    void Transition(float duration);

  private:
    // Switches the fade image off once a fade-in is over, unless this HUD has gone.
    std::function<void()> HideFadeWhileAlive();
    void RequestFadeOut();
    void SetButtonsLive(bool live);
};
