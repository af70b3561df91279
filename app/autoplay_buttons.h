#pragma once

#include <optional>
#include <string>

#include "engine/core/world.h"
#include "engine/math/vec.h"

namespace engine {
class Button;
}

namespace app {

// A button the bot would press, and where.
struct ButtonTarget {
    engine::Vec2 screenPoint;
    std::string name;
};

// The topmost interactable button that moves play on: on screen, not covered by anything
// else at its centre, and not one of the top bar's own buttons (home, settings, rating),
// which a player uses to leave play, not to go on with it.
std::optional<ButtonTarget> FindButtonToPress(engine::World& world);

// Where to tap this button, when it is active, interactable, on screen and really takes a tap
// at its centre.
std::optional<ButtonTarget> PressableButton(engine::World& world, engine::Button* button);

}  // namespace app
