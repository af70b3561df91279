/*
 * Keeps the player's chosen look as one integer per kind of part and level, and shows it. The
 * static functions read and write that integer; StoredLook turns it into an entry of a list of
 * looks, or null. The component applies its look whenever it is enabled, and HousePart calls the
 * same ApplyStoredLook and falls back when it returns false. NotePreparations fetches the chosen
 * sprite in advance.
 */
#include "game/looks/UpdatedSprites.h"

#include "engine/assets/asset_preparation.h"
#include "engine/assets/field_codec.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/prefs/prefs_store.h"
#include "engine/render/sprite_codec.h"
#include "engine/render/sprite_renderer.h"
#include "game/base/PlayerPrefsManager.h"

std::string UpdatedSprites::Key(SpritesType spritesType, int levelID) {
    return PlayerPrefsManager::SavedSpritesKey(SpritesTypeName(spritesType), levelID);
}

// Writes the store only; a part already on screen changes at its next ApplyStoredLook.
void UpdatedSprites::UpdateAsset(SpritesType spritesType, int levelID, int value) {
    engine::Prefs::SetInt(Key(spritesType, levelID), value);
}

// Returns 0 both for a stored 0 and for no choice at all; use StoredAsset where the difference
// matters.
int UpdatedSprites::GetAssetID(SpritesType spritesType, int levelID) {
    return engine::Prefs::GetInt(Key(spritesType, levelID), 0);
}

std::optional<int> UpdatedSprites::StoredAsset(SpritesType spritesType, int levelID) {
    const std::string key = Key(spritesType, levelID);
    if (!engine::Prefs::HasKey(key)) return std::nullopt;
    return engine::Prefs::GetInt(key, 0);
}

void UpdatedSprites::DeleteAsset(SpritesType spritesType, int levelID) {
    engine::Prefs::DeleteKey(Key(spritesType, levelID));
}

// The result points into `looks`, so it is valid only while that vector lives unchanged.
const engine::SpriteOnDemand* UpdatedSprites::StoredLook(
    SpritesType spritesType, int levelID, const std::vector<engine::SpriteOnDemand>& looks) {
    const std::optional<int> value = StoredAsset(spritesType, levelID);
    // With three looks, 0 to 2 pass and -1 or 3 give null. The range tests must come first, as the
    // name test indexes the vector.
    if (!value || *value < 0 || *value >= static_cast<int>(looks.size()) ||
        looks[*value].name.empty())
        return nullptr;
    return &looks[*value];
}

void UpdatedSprites::NotePreparations(const nlohmann::json& fields) {
    SpritesType type = SpritesType::fountain;
    std::vector<engine::SpriteOnDemand> looks;
    engine::ApplyContext none;
    if (fields.contains("_spritesType"))
        engine::FieldCodec<SpritesType>::Apply(fields["_spritesType"], type, none);
    if (fields.contains("_sprites"))
        engine::FieldCodec<std::vector<engine::SpriteOnDemand>>::Apply(fields["_sprites"], looks,
                                                                       none);
    std::string key = "look:" + std::string(SpritesTypeName(type));
    for (const auto& look : looks) key += ":" + look.name;
    // Which look is stored is read when the stage is loaded, not when its file is checked.
    engine::AssetPreparation::Add(key, [type, looks]() -> engine::AssetPreparation::Ready {
        if (const auto* look = StoredLook(type, PlayerPrefsManager::LevelIndex(), looks))
            return engine::Sprite::Prefetch(look->name);
        return [] { return true; };
    });
}

void UpdatedSprites::OnEnable() {
    ApplyStoredLook();
}

// Returns true only once the sprite has been set; each failure leaves the renderer as it was.
bool UpdatedSprites::ApplyStoredLook() {
    const int level = PlayerPrefsManager::LevelIndex();
    const std::string key = Key(_spritesType, level);
    const std::optional<int> value = StoredAsset(_spritesType, level);
    // No choice yet is the ordinary case, so it is logged as information, while an unusable choice
    // below gets a warning.
    if (!value) {
        engine::Log::Info("Key not found: " + key);
        return false;
    }
    engine::Log::Info("Sprites ID " + key + ", " + std::to_string(*value));
    const engine::SpriteOnDemand* look = StoredLook(_spritesType, level, _sprites);
    engine::SpritePtr sprite = look ? look->Load() : nullptr;
    if (!sprite) {
        // Kept in the store: the player's choice is replaced only by a new choice.
        engine::Log::Warning("Stored look " + std::to_string(*value) + " under " + key +
                             " has no sprite on '" + gameObject().name() + "' (it has " +
                             std::to_string(_sprites.size()) + "); showing the default look");
        return false;
    }
    engine::SpriteRenderer* renderer = _spriteRenderer.Get();
    // The assigned renderer wins; the object's own is the fallback.
    if (!renderer) renderer = gameObject().GetComponent<engine::SpriteRenderer>();
    if (!renderer) {
        engine::Log::Warning("UpdatedSprites on '" + gameObject().name() +
                             "' has no sprite renderer to show " + key);
        return false;
    }
    renderer->sprite = std::move(sprite);
    // Raised after the sprite is in place, so listeners see the new one. It fires on each
    // successful application, even if the look is the same as before.
    onAssetChanged.Invoke();
    return true;
}

// `_spritesType` and `_sprites` are also read by name in NotePreparations, so a rename must be
// made in both places.
void UpdatedSprites::Bind(engine::ClassBuilder<UpdatedSprites>& c) {
    c.Field("_spritesType", &UpdatedSprites::_spritesType)
        .Field("_sprites", &UpdatedSprites::_sprites)
        .Field("_spriteRenderer", &UpdatedSprites::_spriteRenderer)
        .Field("onAssetChanged", &UpdatedSprites::onAssetChanged)
        .Prepare(&UpdatedSprites::NotePreparations);
}

ENGINE_REGISTER(UpdatedSprites)
