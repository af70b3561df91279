#include "game/looks/HousePart.h"

#include "engine/assets/field_codec.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/sprite_codec.h"
#include "engine/render/sprite_renderer.h"
#include "game/base/PlayerPrefsManager.h"
#include "game/looks/UpdatedSprites.h"

bool HousePart::StageDone() const {
    return PlayerPrefsManager::LevelIndex() == level &&
           PlayerPrefsManager::LevelStage() > restoredByStage;
}

void HousePart::OnEnable() {
    if (StageDone() && !ChosenLookShown()) ShowRestored();
}

void HousePart::ShowRestored() {
    auto* looks = gameObject().GetComponent<UpdatedSprites>();
    if (looks && looks->ApplyStoredLook()) return;
    engine::SpriteRenderer* renderer = Renderer();
    if (!renderer) return;
    if (!restoredSprite) {
        engine::Log::Warning("House part '" + gameObject().name() + "' has no restored sprite");
        return;
    }
    renderer->sprite = restoredSprite;
}

bool HousePart::ChosenLookShown() {
    // The sibling UpdatedSprites shows a stored look by itself when it becomes active; only
    // a look it can show counts (an unusable stored number falls back to the plain look).
    const auto* looks = gameObject().GetComponent<UpdatedSprites>();
    if (!looks) return false;
    const auto value = UpdatedSprites::StoredAsset(looks->_spritesType, level);
    return value && *value >= 0 && *value < static_cast<int>(looks->_sprites.size()) &&
           looks->_sprites[*value];
}

engine::SpriteRenderer* HousePart::Renderer() {
    if (engine::SpriteRenderer* renderer = spriteRenderer.Get()) return renderer;
    return gameObject().GetComponent<engine::SpriteRenderer>();
}

void HousePart::Bind(engine::ClassBuilder<HousePart>& c) {
    c.Field("level", &HousePart::level)
        .Field("restoredByStage", &HousePart::restoredByStage)
        .Field("restoredSprite", &HousePart::restoredSprite)
        .Field("spriteRenderer", &HousePart::spriteRenderer)
        .Method("ShowRestored", &HousePart::ShowRestored);
}

ENGINE_REGISTER(HousePart)
