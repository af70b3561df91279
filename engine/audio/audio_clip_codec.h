#pragma once

#include "engine/assets/field_codec.h"
#include "engine/audio/audio_clip.h"

namespace engine {

// A clip in an asset: its resource name ("sounds/pop"), or null for none. A name that is
// refused fails the asset; a missing or broken sound is only logged and leaves the field
// empty, so one lost sound does not cost the player the whole stage.
template <>
struct FieldCodec<AudioClipPtr> {
    static bool Validate(const nlohmann::json& v, ValidateContext& ctx);
    static void Apply(const nlohmann::json& v, AudioClipPtr& out, ApplyContext&);
};

}  // namespace engine
