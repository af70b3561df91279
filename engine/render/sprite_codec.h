#pragma once

#include "engine/assets/asset_paths.h"
#include "engine/assets/field_codec.h"
#include "engine/render/sprite.h"

namespace engine {

// A sprite in an asset: its resource name ("art/gallery/bucket"), or an object that also sets
// the pivot and pixels per unit: {"name": "art/ui/tick", "pivot": [0.5, 0], "pixelsPerUnit": 200}.
// null clears it. A name that is refused fails the asset; a missing file is only logged (the
// renderer then draws nothing), so one lost picture does not cost the player the whole stage.
template <>
struct FieldCodec<SpritePtr> {
    static bool Validate(const nlohmann::json& v, ValidateContext& ctx);
    static void Apply(const nlohmann::json& v, SpritePtr& out, ApplyContext&);
};

// For a component that reads the texels of a sprite field the moment its object wakes
// (rather than only drawing them): notes the sprite a field's value names as wanted with the
// build even under objects built switched off, so it is decoded ahead, not on that frame.
void PrepareSpriteEvenWhenHidden(const nlohmann::json& fieldValue);

// A sprite named in an asset but decoded only when asked for: one of several looks of which
// one is shown. Nothing is prepared for it and it holds no texels until it is loaded and
// shown; a missing or broken file is logged then. The same names as a sprite field, or null
// for none.
struct SpriteOnDemand {
    std::string name;  // empty: none

    SpriteOnDemand() = default;
    SpriteOnDemand(std::string resourceName) : name(std::move(resourceName)) {}
    // The sprite, null for none. Its texels are decoded once something shows or reads it
    // (see Texture::Hold), unless a preparation decoded them ahead.
    SpritePtr Load() const { return name.empty() ? nullptr : Sprite::Load(name); }
};

template <>
struct FieldCodec<SpriteOnDemand> {
    static bool Validate(const nlohmann::json& v, ValidateContext& ctx);
    static void Apply(const nlohmann::json& v, SpriteOnDemand& out, ApplyContext&);
};

}  // namespace engine
