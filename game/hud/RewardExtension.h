#pragma once

#include <string>

#include "engine/assets/registry.h"
#include "engine/core/component.h"
#include "game/hud/OfferFields.h"

// One button of a reward offer: its picture, whether it costs a rewarded ad or is free, its
// shape, and (on an offer's first button only) the analytics names of the whole offer.
// Chores that build an offer at run time (the paint jobs) add one with Create(); such a
// button sends no analytics of its own, as the chore reports its offer itself.
class RewardExtension : public engine::Component {
    ENGINE_COMPONENT(RewardExtension, "RewardExtension")

    std::string rewardShowString;
    std::string rewardClickString;
    std::string rewardGrantString;
    std::string rewardSkipString;
    RequiredPicture AdRender;
    bool AdEnable = false;
    bool IsSquare = true;
    bool createdAtRunTime = false;

    static RewardExtension* Create(engine::GameObject& owner, engine::SpritePtr picture,
                                   bool adEnable, bool isSquare);
    void RewardExtensionForStrings(std::string show, std::string click, std::string grant,
                                   std::string skip);

    // The extension whose names an offer reports, or null when it reports none.
    static RewardExtension* StringSource(RewardExtension* first);
};
