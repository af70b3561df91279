/*
 * Drives the HUD's praise and stay-tuned panels, its fade and the scene restarts, with one live
 * HUD reachable through Instance. Opening a panel sets isPanelOpened and the shared backdrop;
 * closing clears both. The praise panel carries its callback from the opening call through the
 * continue button to the closing call, which asks for an interstitial before running it.
 * SetContinueButton only leaves a pending flag; closing the stay-tuned panel or the clean list
 * consumes it and raises onLevelComplete. Both restarts fade out first and then load the same
 * scene.
 */
#include "game/hud/UIManager.h"

#include "engine/assets/field_codec.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/prefs/prefs_store.h"
#include "engine/render/sprite_codec.h"
#include "engine/scene/scene_manager.h"
#include "engine/tween/tweens.h"
#include "engine/ui/button.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/image.h"
#include "game/base/EventsManager.h"
#include "game/base/Extensions.h"
#include "game/base/PrefsKeys.h"
#include "game/base/ServiceHooks.h"
#include "game/hud/ProgressBar.h"
#include "game/hud/RewardInfo.h"

namespace {
constexpr int kGameplayScene = 2;
}

void UIManager::Awake() {
    Instance = this;
}

void UIManager::Start() {
    ActivateCleanList();
}

// Clears Instance only while it still points here. If another HUD has already woken and taken it
// over, the late end of this one must not wipe that pointer.
void UIManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

engine::Image* UIManager::FadeImage() {
    return Instance ? Instance->fadeImage.Get() : nullptr;
}

void UIManager::HideFadeImage() {
    if (engine::Image* image = FadeImage()) image->gameObject().SetActive(false);
}

void UIManager::PlayClick() {
    if (engine::AudioSource* audio = clickAudio.Get()) audio->Play();
}

// Switches only the image, and keeps its object active: the clean list panel is created as a child
// of this object and would vanish with it.
void UIManager::SetBackdrop(bool enabled) {
    if (engine::Image* backdrop = blackImage.Get()) {
        backdrop->gameObject().SetActive(true);
        backdrop->SetEnabled(enabled);
    }
}

// Opens or closes the panel. isOpenStayTune matters only on opening, where it decides whether
// morevehiclePopUp shows.
void UIManager::StayTunedPopup(bool isOpen, bool isOpenStayTune) {
    isPanelOpened = isOpen;
    engine::GameObject* panel = stayTunedPanel.Get();
    if (isOpen) {
        SetBackdrop(true);
        if (panel) {
            panel->SetActive(true);
            // Scaled to zero before the pop-in, so the panel isn't seen at full size first.
            panel->transform().SetLocalScale({0, 0, 0});
            Extensions::PopIn(&panel->transform());
        }
        if (engine::GameObject* more = morevehiclePopUp.Get()) more->SetActive(isOpenStayTune);
        if (engine::Button* cross = stayTunedCross.Get()) {
            // Each opening adds a listener, so the old ones go first; otherwise one tap would
            // close the panel several times over.
            cross->onClick.RemoveAllListeners();
            cross->onClick.AddListener(
                [this, isOpenStayTune] { StayTunedPopup(false, isOpenStayTune); });
        }
        return;
    }
    PlayClick();
    if (panel) {
        Extensions::PopOut(&panel->transform());
        panel->SetActive(false);
    }
    SetBackdrop(false);
    if (callBackOnCleanList) {
        // Cleared before the event is raised, so a handler that closes a panel again can't
        // complete the level twice.
        callBackOnCleanList = false;
        EventsManager::onLevelComplete();
    }
}

void UIManager::HideStayTunedPanel() {
    StayTunedPopup(false, false);
}

// On closing, spriteID is not read, and the callback runs last, after the interstitial request and
// with the panel already hidden.
void UIManager::OpenCloseDoingGreat(bool isOpen, int spriteID, std::function<void()> callback) {
    isPanelOpened = isOpen;
    engine::GameObject* panel = doingGreatPanel.Get();
    if (!isOpen) {
        ServiceHooks::ShowInterstitial();
        SetBackdrop(false);
        if (panel) panel->SetActive(false);
        if (callback) callback();
        return;
    }
    // Re-arms the continue button for this showing; CloseDoingGreatPanel sets the flag on the
    // first tap.
    isClikcedOnPanel = false;
    SetBackdrop(true);
    if (!panel) return;
    panel->transform().SetLocalScale({0, 0, 0});
    // Pictures and captions are checked separately, as the lists may differ in length. With 5
    // pictures and 3 captions, spriteID 4 changes the picture and leaves the caption as it was.
    if (spriteID >= 0 && spriteID < static_cast<int>(doingGreatSprites.size()))
        if (engine::Image* image = doingGreatImage.Get())
            image->SetSprite(doingGreatSprites[spriteID].Load());
    if (spriteID >= 0 && spriteID < static_cast<int>(doingGreatTexts.size()))
        if (engine::Image* caption = doingGreattextImage.Get())
            caption->SetSprite(doingGreatTexts[spriteID].Load());
    Extensions::PopIn(&panel->transform(), [this, callback] {
        engine::Button* button = doingGreatContinue.Get();
        if (!button) return;
        Extensions::PoppingLoop(&button->transform());
        button->onClick.RemoveAllListeners();
        button->onClick.AddListener([this, callback] { CloseDoingGreatPanel(callback); });
    });
}

// Lets only the first tap of a showing through. A second one would ask for another interstitial
// and run the callback again.
void UIManager::CloseDoingGreatPanel(std::function<void()> callback) {
    if (isClikcedOnPanel) return;
    isClikcedOnPanel = true;
    OpenCloseDoingGreat(false, 0, std::move(callback));
}

// The argument is ignored: completion goes through callBackOnCleanList and onLevelComplete
// instead.
void UIManager::SetContinueButton(std::function<void()>) {
    callBackOnCleanList = true;
    if (engine::Button* button = contButton.Get()) {
        button->gameObject().SetActive(true);
        Extensions::PoppingLoop(&button->transform());
    }
}

void UIManager::SwitchButtons() {
    engine::Button* button = contButton.Get();
    if (!button) return;
    if (auto* image = button->gameObject().GetComponent<engine::Image>())
        image->SetSprite(continueBtnSprite.Load());
    if (engine::Transform* first = button->transform().GetChild(0))
        first->gameObject().SetActive(false);
}

// The index is ignored; the scene loaded is kGameplayScene whatever the caller passes.
void UIManager::ReplayScene(int) {
    PlayClick();
    SetBackdrop(false);
    Extensions::FadeOut(
        fadeImage.Get(), [this] { ReloadGameplay(); }, 0.25f);
}

void UIManager::RestartNewCar() {
    // Deleted before the reload, so the new scene finds no stored value under this key.
    // ReplayScene leaves the key in place.
    engine::Prefs::DeleteKey(PrefsKeys::CurrentTaskId);
    Extensions::FadeOut(
        fadeImage.Get(),
        [this] { engine::Tweens::DelayedCall(this, 0.25f, [this] { ReloadGameplay(); }); }, 0.25f);
}

void UIManager::ReloadGameplay() {
    engine::SceneManager::Get().LoadSceneAsync(kGameplayScene);
}

// cleanListPanel is not bound because ActivateCleanList creates it at run time. OpenStayTuned is a
// lambda since it has to supply both flags of StayTunedPopup itself.
void UIManager::Bind(engine::ClassBuilder<UIManager>& c) {
    c.Field("doingGreatPanel", &UIManager::doingGreatPanel)
        .Field("blackImage", &UIManager::blackImage)
        .Field("fadeImage", &UIManager::fadeImage)
        .Field("doingGreatSprites", &UIManager::doingGreatSprites)
        .Field("doingGreatTexts", &UIManager::doingGreatTexts)
        .Field("doingGreatImage", &UIManager::doingGreatImage)
        .Field("doingGreattextImage", &UIManager::doingGreattextImage)
        .Field("doingGreatContinue", &UIManager::doingGreatContinue)
        .Field("_progressBar", &UIManager::_progressBar)
        .Field("clickAudio", &UIManager::clickAudio)
        .Field("stayTunedPanel", &UIManager::stayTunedPanel)
        .Field("morevehiclePopUp", &UIManager::morevehiclePopUp)
        .Field("stayTunedCross", &UIManager::stayTunedCross)
        .Field("contButton", &UIManager::contButton)
        .Field("continueBtnSprite", &UIManager::continueBtnSprite)
        .Field("rewardedAdsPopup", &UIManager::rewardedAdsPopup)
        .Field("skipButton", &UIManager::skipButton)
        .Field("rewardsInfo", &UIManager::rewardsInfo)
        .Field("gridLayoutGroup", &UIManager::gridLayoutGroup)
        .Field("cleanListPath", &UIManager::cleanListPath)
        .Field("CleanListBtn", &UIManager::CleanListBtn)
        .Field("lockCleanListBtn", &UIManager::lockCleanListBtn)
        .Method("PanelOpened", &UIManager::PanelOpened)
        .Method("PlayClick", &UIManager::PlayClick)
        .Method("HideStayTunedPanel", &UIManager::HideStayTunedPanel)
        .Method("SwitchButtons", &UIManager::SwitchButtons)
        .Method("ReplayScene", &UIManager::ReplayScene)
        .Method("RestartNewCar", &UIManager::RestartNewCar)
        .Method("OpenStayTuned", engine::ArgKind::None,
                [](UIManager& m, const engine::MethodArg&) { m.StayTunedPopup(true, true); });
}

ENGINE_REGISTER(UIManager)
