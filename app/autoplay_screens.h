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
    // What to do on one of these screens: press a button, wait (the screen is up but its
    // button is still popping in), or nothing, when none of them is up.
    struct Decision {
        bool onScreen = false;
        std::optional<ButtonTarget> press;
    };
    Decision Choose(engine::World& world);

    int offersSeen() const { return offersSeen_; }

  private:
    Decision ChooseOffer(engine::World& world);
    Decision ChooseCleanListEntry(engine::World& world);

    int offersSeen_ = 0;
    bool offerShowing_ = false;
    bool replayed_ = false;
    double cleanListSince_ = -1;  // when the open list was first seen
    double offerSince_ = -1;      // when the offer on screen was first seen
};

}  // namespace app
