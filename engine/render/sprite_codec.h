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

}  // namespace engine
