/*
 * Forwards to the static store functions of UpdatedSprites, using this component's kind and the
 * current level.
 */
#include "game/looks/UpdateAreaSprite.h"

#include "game/base/PlayerPrefsManager.h"
#include "game/looks/UpdatedSprites.h"

// The index is stored unchecked, and nothing on screen changes here; it is tested against the
// available looks when it is read.
void UpdateAreaSprite::UpdateArea(int spriteIndex) {
    UpdatedSprites::UpdateAsset(spritesType, PlayerPrefsManager::LevelIndex(), spriteIndex);
}

void UpdateAreaSprite::DeleteArea() {
    UpdatedSprites::DeleteAsset(spritesType, PlayerPrefsManager::LevelIndex());
}

void UpdateAreaSprite::Bind(engine::ClassBuilder<UpdateAreaSprite>& c) {
    c.Field("spritesType", &UpdateAreaSprite::spritesType)
        .Method("UpdateArea", &UpdateAreaSprite::UpdateArea)
        .Method("DeleteArea", &UpdateAreaSprite::DeleteArea);
}

ENGINE_REGISTER(UpdateAreaSprite)
