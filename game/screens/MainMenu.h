#pragma once

#include <string>
#include <vector>

#include "engine/assets/registry.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/render/sprite.h"

namespace engine {
class AudioSource;
class Camera;
class Image;
}  // namespace engine

// The main menu, seen once per run: the house of the level the player is on, the bottom
// banner, and the play button that fades to white and loads gameplay.
class MainMenu : public engine::Component {
    ENGINE_COMPONENT(MainMenu, "MainMenu")

    engine::Ref<engine::Image> fadeImage;
    engine::Ref<engine::Camera> _camera;
    engine::Ref<engine::AudioSource> buttonClickAudioSource;
    engine::Ref<engine::GameObject> stayTuned;  // not used by the menu itself
    engine::SpritePtr replaySp;                 // not used by the menu itself
    engine::Ref<engine::Image> btnImage;
    // Per level index, the template of the house shown.
    std::vector<std::string> levelCars;

    void Start() override;

    void ButtonClick();
    void LoadGameplay();
    void ShowSettings(bool show);

  private:
    bool loading_ = false;
};
