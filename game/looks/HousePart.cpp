/*
 * Chooses which sprite a house part shows, from the stored level and stage. On enabling, a
 * finished part gets its restored sprite unless the sibling UpdatedSprites has a usable stored
 * look. ShowRestored can also be called directly and tries that chosen look first.
 * NotePreparations works ahead of both, registering a prefetch for stages that will need the
 * sprite.
 */
#include "game/looks/HousePart.h"

#include "engine/assets/asset_preparation.h"
#include "engine/assets/field_codec.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/sprite_codec.h"
#include "engine/render/sprite_renderer.h"
#include "game/base/PlayerPrefsManager.h"
#include "game/looks/UpdatedSprites.h"

// With `restoredByStage` 2, stage 2 is not yet done and stage 3 is. In a different level the part
// never counts as done.
bool HousePart::StageDone() const {
    return PlayerPrefsManager::LevelIndex() == level &&
           PlayerPrefsManager::LevelStage() > restoredByStage;
}

void HousePart::OnEnable() {
    if (StageDone() && !ChosenLookShown()) ShowRestored();
}

void HousePart::ShowRestored() {
    auto* looks = gameObject().GetComponent<UpdatedSprites>();
    // False means no chosen look could be put on screen, so the plain one is used instead.
    if (looks && looks->ApplyStoredLook()) return;
    engine::SpriteRenderer* renderer = Renderer();
    if (!renderer) return;
    engine::SpritePtr restored = restoredSprite.Load();
    if (!restored) {
        engine::Log::Warning("House part '" + gameObject().name() + "' has no restored sprite");
        return;
    }
    renderer->sprite = std::move(restored);
}

bool HousePart::ChosenLookShown() {
    // The sibling UpdatedSprites shows a stored look by itself when it becomes active; only
    // a look it can show counts (an unusable stored number falls back to the plain look).
    const auto* looks = gameObject().GetComponent<UpdatedSprites>();
    if (!looks) return false;
    const auto* look = UpdatedSprites::StoredLook(looks->_spritesType, level, looks->_sprites);
    // The look is really loaded, because a stored index whose sprite fails to load must not block
    // the restored one.
    return look && look->Load();
}

void HousePart::NotePreparations(const nlohmann::json& fields) {
    engine::ApplyContext none;
    // A throwaway part supplies the defaults for fields that are absent; it is attached to no
    // object.
    HousePart part;
    engine::FieldCodec<int>::Apply(fields.value("level", nlohmann::json(0)), part.level, none);
    engine::FieldCodec<int>::Apply(fields.value("restoredByStage", nlohmann::json(0)),
                                   part.restoredByStage, none);
    if (fields.contains("restoredSprite"))
        engine::FieldCodec<engine::SpriteOnDemand>::Apply(fields["restoredSprite"],
                                                          part.restoredSprite, none);
    if (part.restoredSprite.name.empty()) return;
    // Read when the stage is loaded: the stage that restores the part shows the restored look
    // at its end, those after it from the start.
    const int level = part.level, stage = part.restoredByStage;
    const std::string name = part.restoredSprite.name;
    // The key holds all that the callback depends on, so parts differing in sprite, level or stage
    // get separate entries.
    engine::AssetPreparation::Add(
        "restored:" + name + "@" + std::to_string(level) + "/" + std::to_string(stage),
        [level, stage, name]() -> engine::AssetPreparation::Ready {
            // At or past the stage, where StageDone needs past it: with stage 2, the sprite is
            // already fetched during stage 2, ready for ShowRestored at its end.
            if (PlayerPrefsManager::LevelIndex() == level &&
                PlayerPrefsManager::LevelStage() >= stage)
                return engine::Sprite::Prefetch(name);
            return [] { return true; };
        });
}

// May return null when neither the assigned reference nor the object has a renderer; callers must
// check.
engine::SpriteRenderer* HousePart::Renderer() {
    if (engine::SpriteRenderer* renderer = spriteRenderer.Get()) return renderer;
    return gameObject().GetComponent<engine::SpriteRenderer>();
}

// The field names here must match the ones NotePreparations reads from the raw JSON.
void HousePart::Bind(engine::ClassBuilder<HousePart>& c) {
    c.Field("level", &HousePart::level)
        .Field("restoredByStage", &HousePart::restoredByStage)
        .Field("restoredSprite", &HousePart::restoredSprite)
        .Field("spriteRenderer", &HousePart::spriteRenderer)
        .Method("ShowRestored", &HousePart::ShowRestored)
        .Prepare(&HousePart::NotePreparations);
}

ENGINE_REGISTER(HousePart)
