/*
 * Reads sprite fields from asset JSON in two steps: Validate checks the value, then Apply fills
 * the field, relying on those checks. For a SpritePtr, Validate also registers a prefetch, so the
 * Sprite::Load in Apply can pick up a decode already begun. A SpriteOnDemand just stores its name
 * and leaves loading to its owner.
 */
#include "engine/render/sprite_codec.h"

#include "engine/assets/asset_preparation.h"

namespace engine {

namespace {
std::string SpriteKey(const std::string& name) {
    return "sprite:" + name;
}
AssetPreparation::Start PrefetchSprite(const std::string& name) {
    // Captures the name by value, so the start can run after the caller's string is gone.
    return [name] { return Sprite::Prefetch(name); };
}
}  // namespace

void PrepareSpriteEvenWhenHidden(const nlohmann::json& v) {
    // An object without "name" falls back to the object itself, which the string check below then
    // turns away.
    const nlohmann::json* name = v.is_object() && v.contains("name") ? &v["name"] : &v;
    if (!name->is_string() || !AssetPaths::CheckName(name->get<std::string>()).empty()) return;
    AssetPreparation::AddEvenWhenHidden(SpriteKey(name->get<std::string>()),
                                        PrefetchSprite(name->get<std::string>()));
}

bool FieldCodec<SpritePtr>::Validate(const nlohmann::json& v, ValidateContext& ctx) {
    if (v.is_null()) return true;
    const nlohmann::json* name = &v;
    if (v.is_object()) {
        if (!v.contains("name")) return ctx.Fail("expected a sprite name");
        name = &v["name"];
        if (v.contains("pivot")) {
            PathScope scope(ctx, "pivot");
            if (!FieldCodec<Vec2>::Validate(v["pivot"], ctx)) return false;
        }
        // Zero is refused as well as negatives, since sizes are divided by this value.
        if (v.contains("pixelsPerUnit") &&
            (!v["pixelsPerUnit"].is_number() || v["pixelsPerUnit"].get<float>() <= 0))
            return ctx.Fail("pixelsPerUnit: expected a positive number");
    }
    if (!name->is_string()) return ctx.Fail("expected a sprite name");
    const std::string why = AssetPaths::CheckName(name->get<std::string>());
    if (!why.empty()) return ctx.Fail("refused sprite name: " + why);
    // The build will want its pixels: a template loaded through the resource cache has them
    // decoded in the background meanwhile.
    AssetPreparation::Add(SpriteKey(name->get<std::string>()),
                          PrefetchSprite(name->get<std::string>()));
    return true;
}

void FieldCodec<SpritePtr>::Apply(const nlohmann::json& v, SpritePtr& out, ApplyContext& apply) {
    if (v.is_null()) {
        out = nullptr;
        return;
    }
    if (v.is_string()) {
        out = Sprite::Load(v.get<std::string>());
        return;
    }
    // Validate has made sure that an object holds a "name" string, so it is read unchecked here.
    SpritePtr base = Sprite::Load(v["name"].get<std::string>());
    if (!base) {
        out = nullptr;
        return;
    }
    Vec2 pivot = base->pivot();
    if (v.contains("pivot")) FieldCodec<Vec2>::Apply(v["pivot"], pivot, apply);
    const float ppu = v.value("pixelsPerUnit", base->pixelsPerUnit());
    // The cached sprite is shared by everyone who loads that name, so the overrides go into a new
    // Sprite over the same texture. With only "pivot" given, pixelsPerUnit stays at the base
    // sprite's value, and the other way round.
    out = std::make_shared<Sprite>(base->texture(), base->rect(), pivot, ppu, base->name(),
                                   base->frame());
}

bool FieldCodec<SpriteOnDemand>::Validate(const nlohmann::json& v, ValidateContext& ctx) {
    if (v.is_null()) return true;
    if (!v.is_string()) return ctx.Fail("expected a sprite name");
    const std::string why = AssetPaths::CheckName(v.get<std::string>());
    return why.empty() || ctx.Fail("refused sprite name: " + why);
}

void FieldCodec<SpriteOnDemand>::Apply(const nlohmann::json& v, SpriteOnDemand& out,
                                       ApplyContext&) {
    out.name = v.is_string() ? v.get<std::string>() : std::string();
}

}  // namespace engine
