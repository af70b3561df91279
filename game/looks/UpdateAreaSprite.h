#pragma once

#include "engine/assets/registry.h"
#include "engine/core/component.h"
#include "game/looks/SpritesType.h"

// Lets a scene event write or forget the stored look of one kind of house part in the level
// being played.
class UpdateAreaSprite : public engine::Component {
    ENGINE_COMPONENT(UpdateAreaSprite, "UpdateAreaSprite")

    SpritesType spritesType = SpritesType::fountain;

    void UpdateArea(int spriteIndex);
    void DeleteArea();
};
