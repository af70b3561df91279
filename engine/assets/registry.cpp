/*
 * Checks asset JSON against registered types and then writes it into live objects, in two passes.
 * ValidateFields and the codecs' Validate test types, ranges and references and record the first
 * problem in the context; ApplyFields and Apply come after a successful check and convert with few
 * checks of their own. References are checked against a TemplateShape, which knows only component
 * types, and later resolved through an ApplyContext, which holds the built objects. Both follow
 * the same '/' paths from IdKey, so a change to one walk needs the same change in the other.
 */
#include "engine/assets/registry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

using nlohmann::json;

const FieldInfo* TypeInfo::FindField(std::string_view field) const {
    // Later entries win, so a derived type may shadow a base's field.
    for (auto it = fields.rbegin(); it != fields.rend(); ++it)
        if (it->name == field) return &*it;
    return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view method) const {
    for (auto it = methods.rbegin(); it != methods.rend(); ++it)
        if (it->name == method) return &*it;
    return nullptr;
}

// The search does not climb further, so bases must list indirect ancestors too, not just the
// direct ones.
bool TypeInfo::IsA(std::type_index other) const {
    return type == other || std::find(bases.begin(), bases.end(), other) != bases.end();
}

TypeRegistry& TypeRegistry::Instance() {
    static TypeRegistry registry;
    return registry;
}

// Each TypeInfo has its own allocation, so the returned reference and the pointers in both maps
// stay valid as types_ grows. Adding a name or type again points its map at the newer entry.
TypeInfo& TypeRegistry::Add(std::string name, std::type_index type) {
    auto info = std::make_unique<TypeInfo>();
    info->name = std::move(name);
    info->type = type;
    TypeInfo* raw = info.get();
    types_.push_back(std::move(info));
    byName_[raw->name] = raw;
    byType_[type] = raw;
    return *raw;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
    auto it = byName_.find(std::string(name));
    if (it != byName_.end()) return it->second;
    // Assets may use the last segment of a dotted name when it is unambiguous.
    if (name.find('.') != std::string_view::npos) return nullptr;
    const TypeInfo* match = nullptr;
    for (const auto& t : types_) {
        std::string_view full = t->name;
        size_t dot = full.rfind('.');
        // With only "Game.Bird" registered, "Bird" finds it; once "Menu.Bird" is registered too,
        // "Bird" gives null.
        if (dot != std::string_view::npos && full.substr(dot + 1) == name) {
            if (match) return nullptr;  // ambiguous: the asset must say which
            match = t.get();
        }
    }
    return match;
}

const TypeInfo* TypeRegistry::Find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

std::vector<std::string> TypeRegistry::Names() const {
    std::vector<std::string> names;
    for (const auto& t : types_) names.push_back(t->name);
    std::sort(names.begin(), names.end());
    return names;
}

// Stops at the first bad field and writes to nothing but the context; the scope puts the field's
// name into the path of an error.
bool ValidateFields(const TypeInfo& type, const json& fields, ValidateContext& ctx) {
    if (!fields.is_object()) return ctx.Fail("expected an object of field values");
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        PathScope scope(ctx, it.key());
        const FieldInfo* field = type.FindField(it.key());
        if (!field) return ctx.Fail("unknown field '" + it.key() + "' of " + type.name);
        if (!field->validate(it.value(), ctx)) return false;
    }
    return true;
}

// Call only with fields that passed ValidateFields, since the codecs convert without checking
// again. nlohmann::json keeps object keys sorted, so fields are applied in key order, not in the
// order the asset lists them: one field's apply must not count on another's.
void ApplyFields(const TypeInfo& type, void* instance, const json& fields, ApplyContext& ctx) {
    for (auto it = fields.begin(); it != fields.end(); ++it)
        if (const FieldInfo* field = type.FindField(it.key()))
            field->apply(instance, it.value(), ctx);
}

// ---- value codecs ------------------------------------------------------------------------

namespace {
bool FloatNumber(const json& v);
}

bool FieldCodec<int>::Validate(const json& v, ValidateContext& ctx) {
    if (!v.is_number()) return ctx.Fail("expected a whole number");
    const double d = v.get<double>();
    // A whole value written as a decimal is fine: 3.0 passes, 3.5 does not.
    if (d != std::floor(d)) return ctx.Fail("expected a whole number");
    // A double holds both limits of a 32-bit int exactly, so the comparison is exact and
    // 2147483648 is refused before the cast in Apply could overflow.
    if (!(d >= std::numeric_limits<int>::min() && d <= std::numeric_limits<int>::max()))
        return ctx.Fail("whole number out of range");
    return true;
}

void FieldCodec<int>::Apply(const json& v, int& out, ApplyContext&) {
    out = v.is_number_integer() ? v.get<int>() : static_cast<int>(v.get<double>());
}

bool FieldCodec<float>::Validate(const json& v, ValidateContext& ctx) {
    if (!v.is_number()) return ctx.Fail("expected a number");
    return FloatNumber(v) || ctx.Fail("number out of range");
}

namespace {

// A number a float field can hold (a larger one would be undefined to convert).
bool FloatNumber(const json& v) {
    return v.is_number() && std::fabs(v.get<double>()) <= std::numeric_limits<float>::max();
}

bool NumberList(const json& v, size_t minSize, size_t maxSize) {
    if (!v.is_array() || v.size() < minSize || v.size() > maxSize) return false;
    return std::all_of(v.begin(), v.end(), FloatNumber);
}

// The first `required` keys must be present and the rest may be missing, but no key outside the
// list is let through.
bool NumberObject(const json& v, std::initializer_list<const char*> keys, size_t required) {
    if (!v.is_object()) return false;
    size_t found = 0, index = 0;
    for (const char* key : keys) {
        bool present = v.contains(key);
        if (present && !FloatNumber(v[key])) return false;
        if (index < required && !present) return false;
        found += present;
        ++index;
    }
    // An unlisted key makes the counts differ: {"x": 1, "y": 2, "w": 3} finds 2 of 3 keys and
    // fails.
    return found == v.size();
}

float Axis(const json& v, const char* key, size_t index, float fallback) {
    if (v.is_array()) return index < v.size() ? v[index].get<float>() : fallback;
    return v.contains(key) ? v[key].get<float>() : fallback;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The sizes allow six or eight digits after the '#', so reading them in pairs never runs past the
// end. "#FF8000" gives 1, 128/255 (about 0.5) and 0, and alpha keeps its 1. out is written only on
// success.
bool ParseHexColor(const std::string& s, Color& out) {
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
    float channels[4] = {1, 1, 1, 1};
    for (size_t i = 1, c = 0; i < s.size(); i += 2, ++c) {
        int hi = HexDigit(s[i]), lo = HexDigit(s[i + 1]);
        if (hi < 0 || lo < 0) return false;
        channels[c] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    out = {channels[0], channels[1], channels[2], channels[3]};
    return true;
}

}  // namespace

bool FieldCodec<Vec2>::Validate(const json& v, ValidateContext& ctx) {
    return NumberList(v, 2, 2) || NumberObject(v, {"x", "y"}, 2) || ctx.Fail("expected [x, y]");
}

void FieldCodec<Vec2>::Apply(const json& v, Vec2& out, ApplyContext&) {
    out = {Axis(v, "x", 0, 0), Axis(v, "y", 1, 0)};
}

bool FieldCodec<Vec3>::Validate(const json& v, ValidateContext& ctx) {
    return NumberList(v, 2, 3) || NumberObject(v, {"x", "y", "z"}, 2) ||
           ctx.Fail("expected [x, y] or [x, y, z]");
}

void FieldCodec<Vec3>::Apply(const json& v, Vec3& out, ApplyContext&) {
    out = {Axis(v, "x", 0, 0), Axis(v, "y", 1, 0), Axis(v, "z", 2, 0)};
}

bool FieldCodec<Color>::Validate(const json& v, ValidateContext& ctx) {
    Color c;
    if (v.is_string() && ParseHexColor(v.get<std::string>(), c)) return true;
    if (NumberList(v, 3, 4)) return true;
    return ctx.Fail("expected [r, g, b, a] in 0..1 or \"#RRGGBB\"");
}

void FieldCodec<Color>::Apply(const json& v, Color& out, ApplyContext&) {
    if (v.is_string()) {
        ParseHexColor(v.get<std::string>(), out);
        return;
    }
    out = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>(),
           v.size() > 3 ? v[3].get<float>() : 1.0f};
}

// ---- references ----------------------------------------------------------------------------

std::string IdKey(const json& v, bool allowPath) {
    // 7 and "7" give the same key, so a reference may write a numeric id either way.
    if (v.is_number_integer()) return std::to_string(v.get<long long>());
    if (!v.is_string()) return {};
    const std::string& s = v.get_ref<const std::string&>();
    // Refuses paths such as "/a", "a/" and "a//b", so splitting a key at '/' never yields an empty
    // id.
    if (s.empty() || s.front() == '/' || s.back() == '/' || s.find("//") != std::string::npos)
        return {};
    if (!allowPath && s.find('/') != std::string::npos) return {};
    return s;
}

// Peels off one id per call and leaves the rest to the piece. For "intro/PlayButton" it finds
// "intro" here, asks its piece for "PlayButton", then appends what this template adds under that
// path. Additions follow the piece's own components, inner templates' before outer ones', and
// component indices count in that order. At the last id types is replaced, not added to.
bool TemplateShape::Find(std::string_view path, std::vector<const TypeInfo*>& types,
                         bool* isParameter) const {
    size_t slash = path.find('/');
    auto it = objects.find(path.substr(0, slash));
    if (it == objects.end()) return false;
    const Entry& entry = it->second;
    if (slash == std::string_view::npos) {
        types = entry.components;
        if (isParameter) *isParameter = entry.isParameter;
        return true;
    }
    std::string_view rest = path.substr(slash + 1);
    if (!entry.piece || !entry.piece->Find(rest, types, isParameter)) return false;
    auto added = entry.added.find(rest);
    if (added != entry.added.end())
        types.insert(types.end(), added->second.begin(), added->second.end());
    return true;
}

namespace {

std::string ObjectText(const json& idOrPath) {
    if (idOrPath.is_number_integer()) return "object " + std::to_string(idOrPath.get<long long>());
    return "object \"" + idOrPath.get<std::string>() + "\"";
}

}  // namespace

bool ValidateObjectRef(const json& v, ValidateContext& ctx) {
    if (v.is_null()) return true;
    if (!v.is_object() || !v.contains("object") || IdKey(v["object"], true).empty())
        return ctx.Fail("expected a reference {\"object\": id} or null");
    const json& id = v["object"];
    std::vector<const TypeInfo*> types;
    if (!ctx.shape || !ctx.shape->Find(IdKey(id, true), types)) {
        if (id.is_number_integer())
            return ctx.Fail("no object with id " + std::to_string(id.get<long long>()) +
                            " in this asset");
        return ctx.Fail("no " + ObjectText(id) + " in this asset");
    }
    // "component" is let through unchecked, because ValidateComponentRef starts with this function
    // and checks that key afterwards.
    for (auto it = v.begin(); it != v.end(); ++it)
        if (it.key() != "object" && it.key() != "component")
            return ctx.Fail("unknown key '" + it.key() + "' in a reference");
    return true;
}

namespace {

// The component a reference names, as a type from the shape; null with ctx.error set.
const TypeInfo* ReferencedType(const json& v, ValidateContext& ctx, const std::type_info* wants) {
    std::vector<const TypeInfo*> types;
    bool isParameter = false;
    // The result is not tested: the reference must already have passed ValidateObjectRef, which
    // found the object in this shape.
    ctx.shape->Find(IdKey(v["object"], true), types, &isParameter);
    std::string objectText = ObjectText(v["object"]);
    if (v.contains("component")) {
        const json& c = v["component"];
        if (c.is_number_integer()) {
            if (isParameter) {
                ctx.Fail(objectText + " is a parameter: name its component by type");
                return nullptr;
            }
            int index = c.get<int>();
            if (index < 0 || index >= static_cast<int>(types.size())) {
                ctx.Fail(objectText + " has no component " + std::to_string(index));
                return nullptr;
            }
            return types[static_cast<size_t>(index)];
        }
        if (c.is_string()) {
            const TypeInfo* named = TypeRegistry::Instance().Find(c.get<std::string>());
            if (!named) {
                ctx.Fail("unknown component type '" + c.get<std::string>() + "'");
                return nullptr;
            }
            // The first component that is or derives from the named type wins. ComponentFor
            // searches the same way, so both passes settle on the same one as long as the built
            // components keep the shape's order.
            for (const TypeInfo* t : types)
                if (t->IsA(named->type)) return t;
            ctx.Fail(objectText + " has no " + named->name);
            return nullptr;
        }
        ctx.Fail("\"component\" must be an index or a type name");
        return nullptr;
    }
    if (wants) {
        for (const TypeInfo* t : types)
            if (t->IsA(*wants)) return t;
        const TypeInfo* wanted = TypeRegistry::Instance().Find(std::type_index(*wants));
        ctx.Fail(objectText + " has no " + (wanted ? wanted->name : std::string("such component")));
        return nullptr;
    }
    return nullptr;
}

}  // namespace

bool ValidateComponentRef(const json& v, ValidateContext& ctx, const std::type_info* wants) {
    if (!ValidateObjectRef(v, ctx)) return false;
    if (v.is_null()) return true;
    const TypeInfo* t = ReferencedType(v, ctx, wants);
    if (!t) return false;
    // Needed when "component" is given: an index or name can pick an existing component of another
    // type than the field holds.
    if (wants && !t->IsA(*wants)) {
        const TypeInfo* wanted = TypeRegistry::Instance().Find(std::type_index(*wants));
        return ctx.Fail(t->name + " is not a " + (wanted ? wanted->name : "matching component"));
    }
    return true;
}

// Does for built objects what TemplateShape::Find does for types, in a loop: ids before the last
// are looked up in pieces, the last one in objects. The contexts in pieces are plain pointers, so
// they must still be alive here.
GameObject* ApplyContext::ObjectAt(std::string_view path) const {
    const ApplyContext* scope = this;
    for (;;) {
        size_t slash = path.find('/');
        std::string_view head = path.substr(0, slash);
        if (slash == std::string_view::npos) {
            auto it = scope->objects.find(head);
            return it == scope->objects.end() ? nullptr : it->second;
        }
        auto piece = scope->pieces.find(head);
        if (piece == scope->pieces.end()) return nullptr;
        scope = piece->second;
        path = path.substr(slash + 1);
    }
}

GameObject* ApplyContext::ObjectFor(const json& idOrPath) const {
    return ObjectAt(IdKey(idOrPath, true));
}

Component* ApplyContext::ComponentFor(const json& ref) const {
    GameObject* go = ObjectFor(ref.at("object"));
    if (!go) return nullptr;
    const json& c = ref.at("component");
    if (c.is_number_integer()) {
        // Indexes the live component list, which must match the order of the checked shape;
        // otherwise it quietly picks another component.
        size_t index = c.get<size_t>();
        return index < go->components().size() ? go->components()[index].get() : nullptr;
    }
    const TypeInfo* named = TypeRegistry::Instance().Find(c.get<std::string>());
    if (!named) return nullptr;
    for (const auto& comp : go->components()) {
        // typeid of the dereferenced component gives its actual class; one that was never
        // registered is passed over.
        const TypeInfo* t = TypeRegistry::Instance().Find(std::type_index(typeid(*comp)));
        if (t && t->IsA(named->type)) return comp.get();
    }
    return nullptr;
}

// Exposed for scene events, which need the target's type.
const TypeInfo* ReferencedTypeForEvent(const json& v, ValidateContext& ctx) {
    // The reference must have passed ValidateObjectRef first, since nothing here tests the object
    // or the shape.
    return ReferencedType(v, ctx, nullptr);
}

}  // namespace engine
