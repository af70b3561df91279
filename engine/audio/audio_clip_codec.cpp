/*
 * Checks a sound name without loading anything, then loads the clip through the shared cache when
 * the value is applied.
 */
#include "engine/audio/audio_clip_codec.h"

#include "engine/assets/asset_paths.h"

namespace engine {

bool FieldCodec<AudioClipPtr>::Validate(const nlohmann::json& v, ValidateContext& ctx) {
    if (v.is_null()) return true;
    if (!v.is_string()) return ctx.Fail("expected a sound name");
    const std::string why = AssetPaths::CheckName(v.get<std::string>());
    return why.empty() || ctx.Fail("refused sound name: " + why);
}

void FieldCodec<AudioClipPtr>::Apply(const nlohmann::json& v, AudioClipPtr& out, ApplyContext&) {
    // get throws on a number or object, so Validate must pass first.
    out = v.is_null() ? nullptr : AudioClip::Load(v.get<std::string>());
}

}  // namespace engine
