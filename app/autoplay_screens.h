#pragma once

#include <optional>
#include <string>

#include "app/autoplay_buttons.h"
#include "engine/core/world.h"

namespace app {

// What the bot does on the reward offers and the clean list, where pressing the topmost
// button would always take the same path. On each offer it takes, in turn, a free look, a
// look behind a rewarded ad (skip when no ad is ready) and skip, so every path runs. The first
// time the clean list is open it replays the house level's first stage from it; later it
// closes the list, which ends the level.
class ScreensPlayer {
  public:
    // The button to press now on one of these screens, if one is up.
    std::optional<ButtonTarget> Choose(engine::World& world);

    int offersSeen() const { return offersSeen_; }

  private:
    std::optional<ButtonTarget> ChooseOffer(engine::World& world);
    std::optional<ButtonTarget> ChooseCleanListEntry(engine::World& world);

    int offersSeen_ = 0;
    bool offerShowing_ = false;
    bool replayed_ = false;
};

}  // namespace app
