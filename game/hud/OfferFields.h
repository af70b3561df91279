#pragma once

#include <vector>

#include "engine/assets/field_codec.h"
#include "engine/core/object.h"
#include "engine/render/sprite.h"

class RewardExtension;

// A picture an offer cannot do without (a look, a button's picture). Unlike an ordinary
// sprite field, where a lost file is only logged, an absent name or a file that is in no asset
// folder refuses the whole asset, with the JSON path of the field.
struct RequiredPicture {
    engine::SpritePtr sprite;
};

// The buttons of one offer: one to four descriptions (the rewards panel has four places).
// An empty list, more than four entries or an entry that names nothing refuses the asset.
struct OfferButtons {
    static constexpr size_t kMaxButtons = 4;
    std::vector<engine::Ref<RewardExtension>> items;
};

template <>
struct engine::FieldCodec<RequiredPicture> {
    static bool Validate(const nlohmann::json& v, ValidateContext& ctx);
    static void Apply(const nlohmann::json& v, RequiredPicture& out, ApplyContext& ctx);
};

template <>
struct engine::FieldCodec<OfferButtons> {
    static bool Validate(const nlohmann::json& v, ValidateContext& ctx);
    static void Apply(const nlohmann::json& v, OfferButtons& out, ApplyContext& ctx);
};
