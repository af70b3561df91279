#pragma once

#include <string>

#include "engine/assets/field_codec.h"
#include "engine/tween/tween_types.h"

namespace engine {

// A loop type in an asset, by name: "Restart", "Yoyo", "Incremental".
template <>
struct FieldCodec<LoopType> {
    static bool Validate(const nlohmann::json& v, ValidateContext& ctx) {
        if (!v.is_string()) return ctx.Fail("expected a loop type name");
        return LoopTypeFromName(v.get<std::string>()).has_value() ||
               ctx.Fail("unknown loop type '" + v.get<std::string>() + "'");
    }
    static void Apply(const nlohmann::json& v, LoopType& out, ApplyContext&) {
        out = *LoopTypeFromName(v.get<std::string>());
    }
};

}  // namespace engine
