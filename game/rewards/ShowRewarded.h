#pragma once

#include <vector>

#include "engine/assets/registry.h"
#include "engine/assets/scene_event.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "game/hud/OfferFields.h"
#include "game/looks/SpritesType.h"

namespace engine {
class SpriteRenderer;
}

// One offer of looks for a restored part of the house: the rewards panel with one to four
// picture buttons (free or behind a rewarded ad) and skip. The chosen look goes onto every
// renderer of the part, with its small animation, and is remembered for the level being
// played as the button's index + 1 (position 0 of the part's looks is its plain restored look).
//
// A replay from the clean list keeps the look the player chose before: it is replaced only
// when the player picks another one, never forgotten because the offer was shown again.
class ShowRewarded : public engine::Component {
    ENGINE_COMPONENT(ShowRewarded, "ShowRewarded")

    SpritesType _spritesType = SpritesType::fountain;
    std::vector<engine::Ref<engine::SpriteRenderer>> _spriteRenderers;
    std::vector<RequiredPicture> _sprites;
    OfferButtons _rewardExtensions;
    float delayTime = 0;
    engine::SceneEvent onRewarded;
    engine::SceneEvent withoutDelayedRewarded;
    engine::SceneEvent onSkip;
    std::vector<engine::Ref<engine::GameObject>> _ObjectsToDisable;
    std::vector<engine::Ref<engine::GameObject>> _ObjectsToEnable;
    bool playAnimation = true;
    bool playInteriorAnimation = false;
    bool intAfterSkip = true;
    engine::SceneEvent onStartRewarded;

    void showRewardedWithDelay(float delay);
    void ShowOffer();
    void Chosen(int index);
    void Skipped();

    // The offer is on screen and waits for the player.
    bool isShowing() const { return showing_; }

  private:
    bool showing_ = false;
};
