// The HUD's side of the clean list: the panel made from its template once the list is
// unlocked, the button that opens it, and its pop-in and pop-out.
#include "engine/assets/resources.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/device/device.h"
#include "engine/ui/image.h"
#include "game/base/EventsManager.h"
#include "game/base/Extensions.h"
#include "game/base/PlayerPrefsManager.h"
#include "game/hud/CleanListHandler.h"
#include "game/hud/UIManager.h"

// May be called repeatedly: it returns while the list is locked and once the panel exists. The
// lock button gives way to the open button only after the panel has been created, so a failed load
// leaves the locked look.
void UIManager::ActivateCleanList() {
    if (!PlayerPrefsManager::ActivateCleanList() || cleanListPanel.Get()) return;
    if (cleanListPath.empty() || !engine::Resources::Load(cleanListPath)) {
        engine::Log::Warning("Clean list unlocked, but its panel '" + cleanListPath +
                             "' cannot be loaded; the list stays locked");
        return;
    }
    engine::Image* backdrop = blackImage.Get();
    engine::GameObject* panel =
        engine::Instantiate(cleanListPath, backdrop ? &backdrop->transform() : &transform());
    if (!panel) return;
    cleanListPanel = panel;
    panel->SetActive(false);
    if (engine::GameObject* locked = lockCleanListBtn.Get()) locked->SetActive(false);
    if (engine::GameObject* button = CleanListBtn.Get()) button->SetActive(true);
}

void UIManager::PanelOpened(bool isOpenPanel) {
    // Without a panel nothing may change: isPanelOpened would stay true with no panel to close.
    if (!cleanListPanel.Get()) return;
    isPanelOpened = isOpenPanel;
    SetBackdrop(isOpenPanel);
    OpenCleanListPanel(isOpenPanel, 1.2f);
}

// size is the scale the pop-in ends at on phones (1.2 from PanelOpened); tablets use 1.0. The
// callback argument is ignored.
void UIManager::OpenCleanListPanel(bool isOpenPanel, float size, std::function<void()>) {
    engine::GameObject* panel = cleanListPanel.Get();
    if (!panel) return;
    PlayClick();
    auto* handler = panel->GetComponent<CleanListHandler>();
    // Pops the handler's inner list when there is one, otherwise the whole panel.
    engine::Transform* pops = handler && handler->parentCleanList.Get()
                                  ? &handler->parentCleanList->transform()
                                  : &panel->transform();
    if (isOpenPanel) {
        panel->SetActive(true);
        pops->SetLocalScale({0, 0, 0});
        Extensions::PopInTask(pops, {}, engine::Screen::IsTablet() ? 1.0f : size);
        return;
    }
    if (callBackOnCleanList) {
        callBackOnCleanList = false;
        EventsManager::onLevelComplete();
    }
    // The panel is switched off in the pop-out's callback, not at once, so the animation can be
    // seen. The reference covers a panel destroyed in the meantime.
    const engine::Ref<engine::GameObject> panelRef = panel;
    Extensions::PopOut(pops, [panelRef] {
        if (engine::GameObject* p = panelRef.Get()) p->SetActive(false);
    });
}
