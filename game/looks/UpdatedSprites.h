#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/assets/registry.h"
#include "engine/assets/scene_event.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/render/sprite_codec.h"
#include "game/looks/SpritesType.h"

namespace engine {
class SpriteRenderer;
}

// The looks the player chose, one stored number per kind of house part and level, and the
// component that shows the chosen look of one part whenever its view becomes active.
//
// The number is a position in the part's list of looks; every list of one kind (an offer's
// pictures, a paint job's colours, this component's sprites) is in the same order, so one
// number means the same look everywhere. No stored number: the part keeps the sprite the scene
// gave it. A number that does not fit this component's list (an old or damaged store) also
// keeps the scene's sprite, with a log line naming the key, and is left stored as it is: only a
// new choice of the player replaces it.
class UpdatedSprites : public engine::Component {
    ENGINE_COMPONENT(UpdatedSprites, "UpdatedSprites")

    SpritesType _spritesType = SpritesType::fountain;
    // Decoded only when shown: of all the looks of a part one is.
    std::vector<engine::SpriteOnDemand> _sprites;
    engine::Ref<engine::SpriteRenderer> _spriteRenderer;
    engine::SceneEvent onAssetChanged;

    void OnEnable() override;
    // Shows the stored look now (what becoming active does); true when one was applied.
    bool ApplyStoredLook();

    // The stored choices. Level is the level index the choice belongs to.
    static void UpdateAsset(SpritesType spritesType, int levelID, int value);
    // The stored value, 0 when none is stored.
    static int GetAssetID(SpritesType spritesType, int levelID);
    static std::optional<int> StoredAsset(SpritesType spritesType, int levelID);
    static void DeleteAsset(SpritesType spritesType, int levelID);
    static std::string Key(SpritesType spritesType, int levelID);
    // The stored look of a part in the level being played, if it is one of these.
    static const engine::SpriteOnDemand* StoredLook(
        SpritesType spritesType, int levelID, const std::vector<engine::SpriteOnDemand>& looks);

    // A stage built with this part has the stored look decoded beforehand, and no other.
    static void NotePreparations(const nlohmann::json& fields);
};
