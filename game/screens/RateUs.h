#pragma once

#include <vector>

#include "engine/assets/registry.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/render/sprite.h"

namespace engine {
class Image;
}

// The five-star rating request inside the HUD's stay-tuned panel. Three stars or fewer ask
// for the player's feedback by mail; four or five start the store's review flow, and the
// player is then never asked again.
class RateUs : public engine::Component {
    ENGINE_COMPONENT(RateUs, "RateUs")

    engine::SpritePtr unfilledStar;
    engine::SpritePtr filledStar;
    std::vector<engine::Ref<engine::Image>> stars;
    engine::Ref<engine::GameObject> rateUsPop;
    engine::Ref<engine::GameObject> stayTuned;

    void OnEnable() override;
    void OnClick(int starID);
    void CloseRateUs();
};

namespace Quillmoth::Core {
// The plainer rating request of the app services: fills the stars, asks for feedback by mail
// for three stars or fewer and closes itself.
class RateUs : public engine::Component {
    ENGINE_COMPONENT(RateUs, "Quillmoth::Core::RateUs")

    engine::SpritePtr offStar;
    engine::SpritePtr onStar;
    std::vector<engine::Ref<engine::Image>> stars;

    void OnEnable() override;
    void OnClick(int starID);
};
}  // namespace Quillmoth::Core

// Fills stars 0..starID with `filled` and grows them a little; the rest get `empty`. Both
// rating requests show a tap the same way.
void FillStars(const std::vector<engine::Ref<engine::Image>>& stars, int starID,
               const engine::SpritePtr& filled, const engine::SpritePtr& empty);
