/*
 * Sets up the menu scene and leads from it to gameplay. Start places the house for the current
 * level, hides the button image and the loading screen, moves the camera to its size and queues
 * the banner. After that the component acts only when ButtonClick, LoadGameplay or ShowSettings is
 * called.
 */
#include "game/screens/MainMenu.h"

#include "engine/assets/field_codec.h"
#include "engine/assets/resources.h"
#include "engine/audio/audio_source.h"
#include "engine/camera/camera.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/render/sprite_codec.h"
#include "engine/scene/scene_manager.h"
#include "engine/tween/tweens.h"
#include "engine/ui/image.h"
#include "game/base/AdsCalls.h"
#include "game/base/Extensions.h"
#include "game/base/PlayerPrefsManager.h"
#include "game/services/ServiceManager.h"

namespace {

constexpr int kGameplayScene = 2;
constexpr float kCameraSize = 7.8f;

}  // namespace

void MainMenu::Start() {
    const int level = PlayerPrefsManager::LevelIndex();
    // A level outside the list costs only the house and a warning; the rest of the setup still
    // runs.
    if (level >= 0 && level < static_cast<int>(levelCars.size())) {
        // The copy is switched on explicitly, which matters when the listed object is stored
        // inactive.
        if (engine::GameObject* house = engine::Instantiate(levelCars[level]))
            house->SetActive(true);
    } else {
        engine::Log::Warning("Menu: no house listed for level " + std::to_string(level));
    }
    if (engine::Image* button = btnImage.Get()) button->gameObject().SetActive(false);
    engine::Time::SetTargetFrameRate(90);
    if (engine::Camera* camera = _camera.Get()) engine::Tweens::OrthoSize(*camera, kCameraSize, 2);
    if (auto* services = Quillmoth::Core::ServiceManager::instance)
        if (engine::GameObject* screen = services->loadingScreen.Get()) screen->SetActive(false);
    engine::Tweens::DelayedCall(this, 0.25f, [] {
        // Asked when the delay ends and not when it is queued, so ads that become available within
        // that quarter second still count.
        if (AdsCalls::Exists()) AdsCalls::ShowBanner();
    });
}

void MainMenu::ButtonClick() {
    if (engine::AudioSource* audio = buttonClickAudioSource.Get()) audio->Play();
}

void MainMenu::LoadGameplay() {
    // A second tap during the fade would load gameplay twice.
    if (loading_) return;
    // Nothing here clears the flag again, so one menu starts gameplay once.
    loading_ = true;
    ButtonClick();
    // The scene is requested from the fade's callback and not at the tap, which is the gap that
    // loading_ covers.
    Extensions::FadeOut(
        fadeImage.Get(), [] { engine::SceneManager::Get().LoadSceneAsync(kGameplayScene); }, 0.25f);
}

void MainMenu::ShowSettings(bool show) {
    // Without the services the request is dropped silently, whether it was to show or to hide.
    if (auto* services = Quillmoth::Core::ServiceManager::instance)
        services->ShowSettingsPanle(show);
}

void MainMenu::Bind(engine::ClassBuilder<MainMenu>& c) {
    c.Field("fadeImage", &MainMenu::fadeImage)
        .Field("_camera", &MainMenu::_camera)
        .Field("buttonClickAudioSource", &MainMenu::buttonClickAudioSource)
        .Field("stayTuned", &MainMenu::stayTuned)
        .Field("replaySp", &MainMenu::replaySp)
        .Field("btnImage", &MainMenu::btnImage)
        .Field("levelCars", &MainMenu::levelCars)
        .Method("ButtonClick", &MainMenu::ButtonClick)
        .Method("LoadGameplay", &MainMenu::LoadGameplay)
        .Method("ShowSettings", &MainMenu::ShowSettings);
}

ENGINE_REGISTER(MainMenu)
