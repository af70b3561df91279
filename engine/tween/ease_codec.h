/*
 * Reads an ease from a JSON string by exact name. Validate reports non-strings and unknown names,
 * while Apply dereferences the lookup unchecked, so it needs a value that Validate has accepted.
 */
#pragma once

#include "engine/assets/field_codec.h"
#include "engine/tween/ease.h"

namespace engine {

// An ease in an asset, by name: "InOutQuad", "OutBack"...
template <>
struct FieldCodec<Ease> {
    static bool Validate(const nlohmann::json& v, ValidateContext& ctx) {
        if (!v.is_string()) return ctx.Fail("expected an ease name");
        return EaseFromName(v.get<std::string>()).has_value() ||
               ctx.Fail("unknown ease '" + v.get<std::string>() + "'");
    }
    static void Apply(const nlohmann::json& v, Ease& out, ApplyContext&) {
        out = *EaseFromName(v.get<std::string>());
    }
};

}  // namespace engine
