/*
 * Checks and loads the two offer field types from JSON, refusing bad values with a message through
 * the context. Validate inspects the value without storing it; Apply makes no checks of its own
 * and hands the value to the ordinary sprite or list codec. Validate therefore has to pass before
 * Apply runs.
 */
#include "game/hud/OfferFields.h"

#include "engine/assets/asset_paths.h"
#include "engine/render/sprite_codec.h"
#include "game/hud/RewardExtension.h"

bool engine::FieldCodec<RequiredPicture>::Validate(const nlohmann::json& v, ValidateContext& ctx) {
    if (v.is_null()) return ctx.Fail("a picture is required here");
    // Must come before the name is read: below, v is taken to be an object with a name or else a
    // plain string, and get throws on another type.
    if (!FieldCodec<SpritePtr>::Validate(v, ctx)) return false;
    const std::string name = v.is_object() ? v["name"].get<std::string>() : v.get<std::string>();
    std::string refusal;
    if (!AssetPaths::Resolve(name, ".png", &refusal))
        return ctx.Fail("missing picture '" + name + "'" +
                        (refusal.empty() ? std::string() : " (" + refusal + ")"));
    return true;
}

void engine::FieldCodec<RequiredPicture>::Apply(const nlohmann::json& v, RequiredPicture& out,
                                                ApplyContext& ctx) {
    FieldCodec<SpritePtr>::Apply(v, out.sprite, ctx);
}

bool engine::FieldCodec<OfferButtons>::Validate(const nlohmann::json& v, ValidateContext& ctx) {
    if (!v.is_array()) return ctx.Fail("expected a list of buttons");
    if (v.empty()) return ctx.Fail("an offer needs at least one button");
    // Five entries give "an offer has at most 4 buttons, not 5".
    if (v.size() > OfferButtons::kMaxButtons)
        return ctx.Fail("an offer has at most " + std::to_string(OfferButtons::kMaxButtons) +
                        " buttons, not " + std::to_string(v.size()));
    for (size_t i = 0; i < v.size(); ++i) {
        // Adds the index to the reported path, so a failure points at the entry that caused it.
        PathScope scope(ctx, i);
        if (v[i].is_null()) return ctx.Fail("a button must name its RewardExtension");
        if (!FieldCodec<Ref<RewardExtension>>::Validate(v[i], ctx)) return false;
    }
    return true;
}

void engine::FieldCodec<OfferButtons>::Apply(const nlohmann::json& v, OfferButtons& out,
                                             ApplyContext& ctx) {
    FieldCodec<std::vector<Ref<RewardExtension>>>::Apply(v, out.items, ctx);
}
