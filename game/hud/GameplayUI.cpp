/*
 * Hides the button bar while a finger rests on the game, and covers or reveals the screen around
 * scene changes. Update turns presses and releases into isFadingOut, which the delayed steps of
 * RequestFadeOut read again before they act, so a release in between cancels them. SetButtonsLive
 * keeps the bar's touch handling in step with its visibility. Fade callbacks that use this object
 * go through WhileAlive, because the HUD may be gone before a fade ends.
 */
#include "game/hud/GameplayUI.h"

#include "engine/assets/field_codec.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/scene/scene_manager.h"
#include "engine/tween/tweens.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_tweens.h"
#include "game/analytics/Analytics.h"
#include "game/base/Extensions.h"
#include "game/base/ServiceHooks.h"
#include "game/hud/UIManager.h"

namespace {
constexpr int kGameplayScene = 2;
}

void GameplayUI::Start() {
    Extensions::FadeIn(fadeImage.Get(), HideFadeWhileAlive(), 0.25f);
    if (engine::CanvasGroup* group = buttonsCanvasGroup.Get()) {
        group->alpha = 1;
        SetButtonsLive(true);
    }
}

void GameplayUI::Update() {
    UIManager* hud = UIManager::Instance;
    if (hud && !finalScreen) {
        // activeInHierarchy needs the button's parents to be on as well. finalScreen is not
        // cleared in this class's code, so the branch runs once, and touches are not read in that
        // frame.
        if (engine::Button* cont = hud->contButton.Get();
            cont && cont->gameObject().activeInHierarchy()) {
            RequestFadeOut();
            finalScreen = true;
            return;
        }
    }
    using engine::Input;
    const bool overUi = Input::IsPointerOverUI();
    // A press on the UI leaves the bar alone, so its own buttons stay usable under the finger.
    if (Input::GetMouseButtonDown(0) && !overUi) {
        isFadingOut = true;
        RequestFadeOut();
    }
    if (Input::GetMouseButtonUp(0) && !overUi) {
        isFadingOut = false;
        if (engine::CanvasGroup* group = buttonsCanvasGroup.Get()) {
            // Made live at once, before the bar has fully faded back, so a quick tap on a button
            // is not lost.
            SetButtonsLive(true);
            engine::Tweens::Fade(*group, 1, animationDuration).SetEase(engine::Ease::Linear);
        }
    }
}

void GameplayUI::RequestFadeOut() {
    // A tap shorter than the wait never hides the bar.
    engine::Tweens::DelayedCall(this, 0.3f, [this] {
        engine::CanvasGroup* group = buttonsCanvasGroup.Get();
        // For a press at 0 s this check comes at 0.3 s, and the bar is gone at about 0.6 s. A lift
        // at 0.2 s has already cleared isFadingOut, so nothing fades.
        if (!isFadingOut || !group) return;
        engine::Tweens::Fade(*group, 0, 0.3f)
            .SetEase(engine::Ease::Linear)
            .OnComplete(engine::WhileAlive(this, [this] {
                // The finger may have lifted during the fade, and Update has then made the buttons
                // live again; switching them off here would leave a visible bar that ignores taps.
                if (isFadingOut) SetButtonsLive(false);
            }));
    });
}

void GameplayUI::SetButtonsLive(bool live) {
    if (engine::CanvasGroup* group = buttonsCanvasGroup.Get()) {
        // Both flags change together, so a hidden bar neither reacts nor catches touches meant for
        // the game below it.
        group->interactable = live;
        group->blocksRaycasts = live;
    }
}

void GameplayUI::ButtonClick() {
    if (engine::AudioSource* audio = buttonClickAudioSource.Get()) audio->Play();
}

void GameplayUI::Home() {
    ButtonClick();
    // The interstitial is requested once the fade has ended, and the scene load follows a second
    // later, about 1.25 s after the click.
    Extensions::FadeOut(
        fadeImage.Get(),
        engine::WhileAlive(this,
                           [this] {
                               ServiceHooks::ShowInterstitial();
                               engine::Tweens::DelayedCall(this, 1.0f, [] {
                                   engine::SceneManager::Get().LoadSceneAsync(kGameplayScene);
                               });
                           }),
        0.25f);
}

void GameplayUI::Settings() {
    ButtonClick();
    ServiceHooks::ShowSettingsPanel();
}

void GameplayUI::ShowRateUs() {
    ButtonClick();
    if (UIManager* hud = UIManager::Instance) {
        hud->isRateUsOpened = true;
        hud->StayTunedPopup(true, false);
    }
    // Logged even when there is no HUD to show the popup.
    Analytics::LogFirebase("Rate_Main_Click");
    Analytics::LogAppMetrica("Rate_Main_Click");
    Analytics::LogGAStart("Rate_Main_Click");
}

// Fades the image in over the screen and then away again, each over duration seconds, so
// Transition(0.5) takes about one second. The image is switched off at the end.
void GameplayUI::Transition(float duration) {
    Extensions::FadeOut(fadeImage.Get(),
                        engine::WhileAlive(this,
                                           [this, duration] {
                                               Extensions::FadeIn(fadeImage.Get(),
                                                                  HideFadeWhileAlive(), duration);
                                           }),
                        duration);
}

std::function<void()> GameplayUI::HideFadeWhileAlive() {
    return engine::WhileAlive(this, [this] {
        if (engine::Image* fade = fadeImage.Get()) fade->gameObject().SetActive(false);
    });
}

void GameplayUI::Bind(engine::ClassBuilder<GameplayUI>& c) {
    c.Field("fadeImage", &GameplayUI::fadeImage)
        .Field("buttonClickAudioSource", &GameplayUI::buttonClickAudioSource)
        .Field("buttonsCanvasGroup", &GameplayUI::buttonsCanvasGroup)
        .Field("animationDuration", &GameplayUI::animationDuration)
        .Method("ButtonClick", &GameplayUI::ButtonClick)
        .Method("Home", &GameplayUI::Home)
        .Method("Settings", &GameplayUI::Settings)
        .Method("ShowRateUs", &GameplayUI::ShowRateUs)
        .Method("Transition", &GameplayUI::Transition);
}

ENGINE_REGISTER(GameplayUI)
