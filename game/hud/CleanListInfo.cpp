/*
 * Turns a tap on a list entry into a replay by storing the chosen level and stage and then loading
 * the gameplay scene. OnEnable arms the button, and OnClickCleanList does the rest: it updates the
 * HUD flags, asks for the scroll position to be saved, writes the choice and starts the load. With
 * a HUD the load waits for a fade; without one it starts at once.
 */
#include "game/hud/CleanListInfo.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "game/base/EventsManager.h"
#include "game/base/Extensions.h"
#include "game/base/PlayerPrefsManager.h"
#include "game/hud/UIManager.h"

namespace {
constexpr int kGameplayScene = 2;
}

void CleanListInfo::OnEnable() {
    // Enabling the entry again makes it tappable again.
    _onClicked = false;
    if (engine::Button* button = cleanListButton.Get()) {
        button->gameObject().SetActive(true);
        // Clearing first keeps a single listener however often the entry is enabled, but it also
        // drops listeners added elsewhere.
        button->onClick.RemoveAllListeners();
        button->onClick.AddListener([this] { OnClickCleanList(); });
    }
}

void CleanListInfo::OnClickCleanList() {
    if (_onClicked) return;
    _onClicked = true;
    UIManager* hud = UIManager::Instance;
    if (hud) {
        if (engine::Button* cont = hud->contButton.Get()) cont->gameObject().SetActive(false);
        // The replay wins over a pending end-of-level continue: that would store the next
        // level over the stage chosen here.
        hud->replayChosen = true;
        hud->callBackOnCleanList = false;
    }
    EventsManager::onSaveScroll();
    // These three are written before the load starts, so the new scene finds the replay mode,
    // level and stage in place.
    PlayerPrefsManager::SetIsCleanListActive(true);
    PlayerPrefsManager::SetLevelIndex(levelCount);
    PlayerPrefsManager::SetLevelStage(stageCount);
    engine::Log::Info("Clean list: replaying level " + std::to_string(levelCount) + ", stage " +
                      std::to_string(stageCount));
    if (!hud) {
        engine::SceneManager::Get().LoadSceneAsync(kGameplayScene);
        return;
    }
    hud->PlayClick();
    // The callback captures nothing, so it does not depend on this entry still existing when the
    // fade ends.
    Extensions::FadeOut(
        hud->fadeImage.Get(), [] { engine::SceneManager::Get().LoadSceneAsync(kGameplayScene); },
        0.25f);
}

void CleanListInfo::Bind(engine::ClassBuilder<CleanListInfo>& c) {
    c.Field("stageCount", &CleanListInfo::stageCount)
        .Field("levelCount", &CleanListInfo::levelCount)
        .Field("cleanListButton", &CleanListInfo::cleanListButton)
        .Field("lockPanel", &CleanListInfo::lockPanel)
        .Method("OnClickCleanList", &CleanListInfo::OnClickCleanList);
}

ENGINE_REGISTER(CleanListInfo)
