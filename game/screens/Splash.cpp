/*
 * Times the splash screen and decides when the menu scene may take over. Sequence is the main
 * line: it sets the quality, starts the bar and caption as routines of their own, loads the menu
 * while holding back its activation, and then branches on whether the player is new. For a
 * returning player ShowAppOpenAd runs beside it, and whichever finishes first releases the menu.
 * They share adsShown and sceneLoad_.
 */
#include "game/screens/Splash.h"

#include <algorithm>

#include "engine/assets/field_codec.h"
#include "engine/core/time.h"
#include "engine/device/device.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/base/AdsCalls.h"
#include "game/base/PlayerPrefsManager.h"
#include "game/services/ServiceManager.h"

namespace {

constexpr int kMenuScene = 1;
constexpr float kNewPlayerFill = 3;
constexpr float kReturningPlayerFill = 9;
// How long the app-open ad is waited for at each of its two steps.
constexpr float kAdStepWait = 4;

}  // namespace

int Splash::QualityLevelFor(int totalMemoryMB, int currentLevel) {
    // The limits are 5 and 3 times 1024 MB, and both are exclusive: 6000 MB gives 2, 4096 MB gives
    // 1, and exactly 3072 MB keeps the current level.
    if (totalMemoryMB > 5120) return 2;
    if (totalMemoryMB > 3072) return 1;
    return currentLevel;  // small phones keep the lowest settings they start with
}

void Splash::Start() {
    StartRoutine(Sequence());
}

engine::Routine Splash::Sequence() {
    co_await engine::WaitForSeconds{1};
    engine::Device::SetQualityLevel(
        QualityLevelFor(engine::Device::totalMemoryMB(), engine::Device::qualityLevel()));
    // An accepted privacy policy marks a returning player. It is read once, so the bar's speed and
    // the branch below agree.
    const bool newPlayer = !PlayerPrefsManager::PrivacyPolicyAccepted();
    // The bar starts one second in. For a new player it is full at about t = 4 s, just when the
    // menu is released; for a returning one it would need until t = 10 s, so it is still moving
    // when the menu comes at t = 9 s or earlier.
    StartRoutine(FillBar(newPlayer ? kNewPlayerFill : kReturningPlayerFill));
    StartRoutine(AnimateCaption());
    co_await engine::WaitForSeconds{2};

    sceneLoad_ = engine::SceneManager::Get().LoadSceneAsync(kMenuScene);
    // Set right after the load starts; otherwise the menu would appear as soon as it had loaded,
    // cutting the splash short.
    sceneLoad_->allowSceneActivation = false;
    if (newPlayer) {
        // No app-open ad on a first launch.
        co_await engine::WaitForSeconds{1};
        ReleaseMenu();
        co_return;
    }
    co_await engine::WaitForSeconds{2};
    StartRoutine(ShowAppOpenAd());
    co_await engine::WaitForSeconds{4};
    // This is t = 9 s. If the ad was shown, ShowAppOpenAd has already released the menu.
    if (!adsShown) ReleaseMenu();
}

engine::Routine Splash::ShowAppOpenAd() {
    float timer = 0;
    while (!AdsCalls::IsInitialized() && timer < kAdStepWait) {
        co_await engine::NextFrame{};
        timer += engine::Time::deltaTime();
    }
    // Reset so the wait for an ad gets its own full 4 s, however long the initialization took.
    timer = 0;
    while (!AdsCalls::CanShowAppOpen() && timer < kAdStepWait) {
        co_await engine::NextFrame{};
        timer += engine::Time::deltaTime();
    }
    // Asked again because the loop above also ends when its time runs out.
    if (AdsCalls::CanShowAppOpen()) {
        AdsCalls::ShowAppOpen();
        adsShown = true;
    }
    ReleaseMenu();
}

void Splash::ReleaseMenu() {
    // Both routines may come here; setting the flag a second time changes nothing.
    if (sceneLoad_) sceneLoad_->allowSceneActivation = true;
}

engine::Routine Splash::FillBar(float duration) {
    engine::Image* bar = fillBar.Get();
    if (!bar) co_return;
    float elapsed = 0;
    while (elapsed < duration) {
        // The bar is looked up again after each frame's wait, as the image may have gone in the
        // meantime.
        if ((bar = fillBar.Get())) bar->SetFillAmount(std::clamp(elapsed / duration, 0.0f, 1.0f));
        co_await engine::NextFrame{};
        elapsed += engine::Time::deltaTime();
    }
    // The loop stops before drawing a full bar: at 2.99 of 3 s it shows 0.997, and the next frame
    // ends it.
    if ((bar = fillBar.Get())) bar->SetFillAmount(1);
}

engine::Routine Splash::AnimateCaption() {
    static constexpr const char* kCaptions[] = {"LOADING .", "LOADING . .", "LOADING . . ."};
    // Steps 0, 1, 2 and back to 0, half a second apart, so the dots repeat every 1.5 s. The loop
    // has no end of its own.
    for (int step = 0;; step = (step + 1) % 3) {
        if (engine::Text* text = loadingText.Get()) text->text = kCaptions[step];
        co_await engine::WaitForSeconds{0.5};
    }
}

void Splash::Bind(engine::ClassBuilder<Splash>& c) {
    c.Field("loadingText", &Splash::loadingText).Field("fillBar", &Splash::fillBar);
}

ENGINE_REGISTER(Splash)
