/*
 * Carries the list's scroll position across scene loads by way of the preferences store. Start
 * puts a stored position back, and while the component is enabled a saveScroll event writes the
 * current one. Closing and the click sound are passed on to the HUD, and do nothing when there is
 * none.
 */
#include "game/hud/CleanListHandler.h"

#include "engine/core/transform.h"
#include "engine/prefs/prefs_store.h"
#include "engine/ui/scroll_rect.h"
#include "game/base/EventsManager.h"
#include "game/base/PrefsKeys.h"
#include "game/hud/UIManager.h"

void CleanListHandler::Start() {
    // Without a stored value the list stays where it is, rather than jumping to whatever GetFloat
    // gives for an absent key.
    if (!engine::Prefs::HasKey(PrefsKeys::ScrollPosition)) return;
    if (engine::ScrollRect* list = scrollRect.Get())
        list->SetVerticalNormalizedPosition(engine::Prefs::GetFloat(PrefsKeys::ScrollPosition));
}

void CleanListHandler::OnEnable() {
    EventsManager::saveScroll.Subscribe(
        EventHandler::Method(*this, &CleanListHandler::SaveScrollPosition));
}

void CleanListHandler::OnDisable() {
    // Names the same object and method as OnEnable, so the two calls cancel out and a disabled
    // panel no longer writes its position.
    EventsManager::saveScroll.Unsubscribe(
        EventHandler::Method(*this, &CleanListHandler::SaveScrollPosition));
}

void CleanListHandler::SaveScrollPosition() {
    if (engine::ScrollRect* list = scrollRect.Get())
        engine::Prefs::SetFloat(PrefsKeys::ScrollPosition, list->verticalNormalizedPosition());
}

void CleanListHandler::CloseCleanList() {
    if (UIManager* hud = UIManager::Instance) hud->PanelOpened(false);
}

void CleanListHandler::PlayClickSound() {
    if (UIManager* hud = UIManager::Instance) hud->PlayClick();
}

void CleanListHandler::Bind(engine::ClassBuilder<CleanListHandler>& c) {
    c.Field("parentCleanList", &CleanListHandler::parentCleanList)
        .Field("scrollRect", &CleanListHandler::scrollRect)
        .Method("CloseCleanList", &CleanListHandler::CloseCleanList)
        .Method("PlayClickSound", &CleanListHandler::PlayClickSound);
}

ENGINE_REGISTER(CleanListHandler)
