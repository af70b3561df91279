#include "app/autoplay_buttons.h"

#include "engine/core/game_object.h"
#include "engine/device/device.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_event_system.h"
#include "game/hud/GameplayUI.h"

namespace app {

namespace {

bool IsUnder(const engine::GameObject& object, const engine::GameObject& ancestor) {
    for (const engine::Transform* t = &object.transform(); t; t = t->parent())
        if (&t->gameObject() == &ancestor) return true;
    return false;
}

bool InTopBar(engine::World& world, const engine::GameObject& object) {
    for (GameplayUI* bar : world.FindObjectsOfType<GameplayUI>())
        if (IsUnder(object, bar->gameObject())) return true;
    return false;
}

bool OnScreen(engine::Vec2 p) {
    return p.x >= 0 && p.y >= 0 && p.x < engine::Screen::width() && p.y < engine::Screen::height();
}

}  // namespace

std::optional<ButtonTarget> PressableButton(engine::World& world, engine::Button* button) {
    if (!button || !button->isActiveAndEnabled() || !button->IsInteractable()) return {};
    auto* rect = button->gameObject().GetComponent<engine::RectTransform>();
    if (!rect) return {};
    const engine::Vec2 centre = rect->screenRect().center();
    if (!OnScreen(centre)) return {};
    // Only a button that would really take the tap: nothing drawn over its centre.
    const engine::UiEventSystem::Hit hit = world.Service<engine::UiEventSystem>().Raycast(centre);
    if (!hit.graphic || !hit.interactable ||
        !IsUnder(hit.graphic->gameObject(), button->gameObject()))
        return {};
    return ButtonTarget{centre, button->gameObject().name()};
}

std::optional<ButtonTarget> FindButtonToPress(engine::World& world) {
    // Buttons found later sit later in the scene: they are drawn over earlier ones. So the
    // last one that would take a tap wins, and the search runs from the end, hit testing
    // only until it is found (the bot asks every frame a finger is down).
    const std::vector<engine::Button*> buttons = world.FindObjectsOfType<engine::Button>();
    for (auto it = buttons.rbegin(); it != buttons.rend(); ++it) {
        if (InTopBar(world, (*it)->gameObject())) continue;
        if (auto target = PressableButton(world, *it)) return target;
    }
    return std::nullopt;
}

}  // namespace app
