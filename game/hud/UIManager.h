#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/assets/registry.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_codec.h"

namespace engine {
class AudioSource;
class Button;
class GridLayoutGroup;
class Image;
}  // namespace engine
class ProgressBar;
class RewardExtension;
class RewardInfo;

// The gameplay scene's HUD: the white fade every transition uses, the task progress bar, the
// praise and stay-tuned panels, the end-of-level continue button, and the flags the chores read
// to ignore taps while a panel covers the game.
class UIManager : public engine::Component {
    ENGINE_COMPONENT(UIManager, "UIManager")

    // The live HUD of this gameplay scene, set when it wakes.
    static inline UIManager* Instance = nullptr;

    engine::Ref<engine::GameObject> doingGreatPanel;
    bool isPanelOpened = false;
    bool isRateUsOpened = false;
    bool isInternetPanel = false;
    engine::Ref<engine::Image> blackImage;
    engine::Ref<engine::Image> fadeImage;
    // The praise pictures and their captions, one pair shown at a time: decoded only then.
    std::vector<engine::SpriteOnDemand> doingGreatSprites;
    std::vector<engine::SpriteOnDemand> doingGreatTexts;
    engine::Ref<engine::Image> doingGreatImage;
    engine::Ref<engine::Image> doingGreattextImage;
    engine::Ref<engine::Button> doingGreatContinue;
    engine::Ref<ProgressBar> _progressBar;
    engine::Ref<engine::AudioSource> clickAudio;
    engine::Ref<engine::GameObject> stayTunedPanel;
    engine::Ref<engine::GameObject> morevehiclePopUp;
    engine::Ref<engine::Button> stayTunedCross;
    engine::Ref<engine::Button> contButton;
    engine::SpriteOnDemand continueBtnSprite;
    bool callBackOnCleanList = false;  // the end-of-level continue is pending
    bool isClikcedOnPanel = false;

    // The rewards panel (UIManagerRewards.cpp).
    engine::Ref<engine::GameObject> rewardedAdsPopup;
    engine::Ref<engine::Button> skipButton;
    std::vector<engine::Ref<RewardInfo>> rewardsInfo;
    engine::Ref<engine::GridLayoutGroup> gridLayoutGroup;
    std::function<void()> skipCallback;

    // The clean list (UIManagerCleanList.cpp).
    engine::Ref<engine::GameObject> cleanListPanel;
    std::string cleanListPath;
    engine::Ref<engine::GameObject> CleanListBtn;
    engine::Ref<engine::GameObject> lockCleanListBtn;
    // A clean-list entry was tapped: the gameplay scene is reloading for that replay, and a
    // pending end-of-level continue must not overwrite the stage it stored.
    bool replayChosen = false;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void PlayClick();
    void StayTunedPopup(bool isOpen, bool isOpenStayTune);
    void HideStayTunedPanel();
    void OpenCloseDoingGreat(bool isOpen, int spriteID, std::function<void()> callback);
    void CloseDoingGreatPanel(std::function<void()> callback);
    void SetContinueButton(std::function<void()> callback);
    void SwitchButtons();
    void ReplayScene(int sceneIndex);
    void RestartNewCar();

    void ShowRewardedStuff(std::function<void(int)> callBack, std::function<void()> skip,
                           const std::vector<RewardExtension*>& rewardExtensions);
    void HideAllRewardedButton();
    // The rewards panel shows buttons waiting for the player.
    bool RewardsShowing() const;

    void ActivateCleanList();
    void PanelOpened(bool isOpenPanel);
    void OpenCleanListPanel(bool isOpenPanel, float size, std::function<void()> callback = {});

    // The fade image of the live HUD, or null in a scene without one.
    static engine::Image* FadeImage();
    static void HideFadeImage();

  private:
    void SetBackdrop(bool enabled);
    void ReloadGameplay();
};
