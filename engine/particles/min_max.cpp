/*
 * Reads the particle ranges from JSON, where a plain value means a constant and a pair means a
 * random choice. Validate has to accept a value before Apply sees it, because Apply picks its
 * branch by type alone and indexes without checking.
 */
#include "engine/particles/min_max.h"

namespace engine {

bool FieldCodec<MinMaxFloat>::Validate(const nlohmann::json& v, ValidateContext& ctx) {
    if (v.is_number()) return true;
    // The order of the two is not checked: [3, 1] passes, and sampling still draws between them.
    if (v.is_array() && v.size() == 2 && v[0].is_number() && v[1].is_number()) return true;
    return ctx.Fail("expected a number or [min, max]");
}

void FieldCodec<MinMaxFloat>::Apply(const nlohmann::json& v, MinMaxFloat& out, ApplyContext&) {
    if (v.is_number())
        out = MinMaxFloat(v.get<float>());
    else
        out = MinMaxFloat(v[0].get<float>(), v[1].get<float>());
}

bool FieldCodec<MinMaxColor>::Validate(const nlohmann::json& v, ValidateContext& ctx) {
    if (v.is_object()) {
        // The size test refuses extra keys, and contains must come before the lookup, since [] on
        // a const object needs the key to exist.
        if (v.size() != 1 || !v.contains("randomBetween") || !v["randomBetween"].is_array() ||
            v["randomBetween"].size() != 2)
            return ctx.Fail("expected a colour or {\"randomBetween\": [colour, colour]}");
        for (size_t i = 0; i < 2; ++i) {
            PathScope scope(ctx, "randomBetween");
            PathScope index(ctx, i);
            if (!FieldCodec<Color>::Validate(v["randomBetween"][i], ctx)) return false;
        }
        return true;
    }
    return FieldCodec<Color>::Validate(v, ctx);
}

void FieldCodec<MinMaxColor>::Apply(const nlohmann::json& v, MinMaxColor& out,
                                    ApplyContext& apply) {
    if (v.is_object()) {
        FieldCodec<Color>::Apply(v["randomBetween"][0], out.a, apply);
        FieldCodec<Color>::Apply(v["randomBetween"][1], out.b, apply);
        return;
    }
    Color c;
    FieldCodec<Color>::Apply(v, c, apply);
    // One colour fills both ends, so Sample returns it without drawing a random number.
    out = MinMaxColor(c);
}

}  // namespace engine
