/*
 * Holds the description of one offer button, filled either from an asset through Bind or in code
 * through Create. createdAtRunTime marks the ones made in code, and StringSource uses it to decide
 * whether a button may supply the strings. A button made in code gets its strings separately, from
 * RewardExtensionForStrings.
 */
#include "game/hud/RewardExtension.h"

#include "engine/core/game_object.h"

RewardExtension* RewardExtension::Create(engine::GameObject& owner, engine::SpritePtr picture,
                                         bool adEnable, bool isSquare) {
    // The fields are filled after AddComponent returns, so code that runs inside that call cannot
    // rely on them.
    auto* extension = owner.AddComponent<RewardExtension>();
    extension->AdRender.sprite = std::move(picture);
    extension->AdEnable = adEnable;
    extension->IsSquare = isSquare;
    extension->createdAtRunTime = true;
    return extension;
}

void RewardExtension::RewardExtensionForStrings(std::string show, std::string click,
                                                std::string grant, std::string skip) {
    rewardShowString = std::move(show);
    rewardClickString = std::move(click);
    rewardGrantString = std::move(grant);
    rewardSkipString = std::move(skip);
}

// Gives null both for a null argument and for a button made by Create, so callers must handle
// null.
RewardExtension* RewardExtension::StringSource(RewardExtension* first) {
    return first && !first->createdAtRunTime ? first : nullptr;
}

// createdAtRunTime is left out, so it is not a field that assets set.
void RewardExtension::Bind(engine::ClassBuilder<RewardExtension>& c) {
    c.Field("rewardShowString", &RewardExtension::rewardShowString)
        .Field("rewardClickString", &RewardExtension::rewardClickString)
        .Field("rewardGrantString", &RewardExtension::rewardGrantString)
        .Field("rewardSkipString", &RewardExtension::rewardSkipString)
        .Field("AdRender", &RewardExtension::AdRender)
        .Field("AdEnable", &RewardExtension::AdEnable)
        .Field("IsSquare", &RewardExtension::IsSquare);
}

ENGINE_REGISTER(RewardExtension)
