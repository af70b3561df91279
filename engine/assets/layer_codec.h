#pragma once

#include <string>

#include "engine/assets/field_codec.h"
#include "engine/core/layers.h"

namespace engine {

// A layer field in an asset: its number (8) or its name ("Tools"); an unknown name is refused.
template <>
struct FieldCodec<Layer> {
    static bool Validate(const nlohmann::json& v, ValidateContext& ctx) {
        if (v.is_number_integer()) return true;
        if (!v.is_string()) return ctx.Fail("expected a layer: a whole number or a name");
        if (Layers::Index(v.get<std::string>())) return true;
        return ctx.Fail("no layer is called '" + v.get<std::string>() +
                        "' (the layers: " + Layers::Names() + ")");
    }
    static void Apply(const nlohmann::json& v, Layer& out, ApplyContext&) {
        out = v.is_string() ? Layer(*Layers::Index(v.get<std::string>())) : Layer(v.get<int>());
    }
};

}  // namespace engine
