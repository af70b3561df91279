#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/math/vec.h"

namespace engine {

struct TypeInfo;

// Inside one template an object has an id: a whole number or a name without '/'. A reference
// names an object of the same template by its id, or an object inside a piece the template
// includes by a path of ids through the includes: "intro/PlayButton" is the object PlayButton
// of the piece that the object "intro" is made from.

// The shape of a template being checked: for each object, its registered component types in
// order. References are checked against it before anything is built.
struct TemplateShape {
    struct Entry {
        std::vector<const TypeInfo*> components;
        // For an object made from a piece: the piece's shape, and the components this template
        // adds to objects inside it, by their path in the piece.
        const TemplateShape* piece = nullptr;
        std::map<std::string, std::vector<const TypeInfo*>, std::less<>> added;
        // A parameter: an object the including template hands in, known only by the
        // components it must carry (so a component index means nothing for it).
        bool isParameter = false;
    };
    std::map<std::string, Entry, std::less<>> objects;

    // The components of the object at an id or path, including those added through the
    // includes on the way; false when no object is there.
    bool Find(std::string_view path, std::vector<const TypeInfo*>& types,
              bool* isParameter = nullptr) const;
};

// The key of an id or path value: a whole number as its digits, a name or path as written;
// empty when the value is neither (or a path with an empty segment).
std::string IdKey(const nlohmann::json& v, bool allowPath);

// Carries the JSON path of the value being checked, so an error can say exactly where.
struct ValidateContext {
    const TemplateShape* shape = nullptr;
    std::string path;
    std::string error;

    bool Fail(const std::string& message) {
        // A label already ends in ": ".
        if (error.empty()) error = path + (path.ends_with(' ') ? "" : ": ") + message;
        return false;
    }
};

// Pushes a path segment for the lifetime of the scope. Keys join with '.', indices as [i];
// a label (" (kits/Intro): ") is added as written and starts a fresh path after it.
class PathScope {
  public:
    PathScope(ValidateContext& ctx, const std::string& key) : ctx_(ctx), size_(ctx.path.size()) {
        if (!ctx.path.empty() && ctx.path.back() != ' ') ctx.path += '.';
        ctx.path += key;
    }
    PathScope(ValidateContext& ctx, size_t index) : ctx_(ctx), size_(ctx.path.size()) {
        ctx.path += '[' + std::to_string(index) + ']';
    }
    struct Label {
        std::string text;
    };
    PathScope(ValidateContext& ctx, const Label& label) : ctx_(ctx), size_(ctx.path.size()) {
        ctx.path += label.text;
    }
    ~PathScope() { ctx_.path.resize(size_); }
    PathScope(const PathScope&) = delete;
    PathScope& operator=(const PathScope&) = delete;

  private:
    ValidateContext& ctx_;
    size_t size_;
};

// What instantiation knows: the objects built so far by id, and for each object made from a
// piece, what the piece's own instantiation knows (references follow paths through them).
struct ApplyContext {
    std::map<std::string, GameObject*, std::less<>> objects;
    std::map<std::string, const ApplyContext*, std::less<>> pieces;

    GameObject* ObjectAt(std::string_view path) const;
    // An id or path value as written in a reference.
    GameObject* ObjectFor(const nlohmann::json& idOrPath) const;
    // {"object": id or path} plus an optional "component": index or type name.
    Component* ComponentFor(const nlohmann::json& ref) const;
};

// How a field type reads from JSON. Specialise for new value types (sprites, clips...):
//   static bool Validate(const json&, ValidateContext&);   // no side effects
//   static void Apply(const json&, T& out, ApplyContext&); // called only after Validate passed
template <typename T, typename Enable = void>
struct FieldCodec;

template <>
struct FieldCodec<bool> {
    static bool Validate(const nlohmann::json& v, ValidateContext& ctx) {
        return v.is_boolean() || ctx.Fail("expected true or false");
    }
    static void Apply(const nlohmann::json& v, bool& out, ApplyContext&) { out = v.get<bool>(); }
};

template <>
struct FieldCodec<int> {
    static bool Validate(const nlohmann::json& v, ValidateContext& ctx);
    static void Apply(const nlohmann::json& v, int& out, ApplyContext&);
};

template <>
struct FieldCodec<float> {
    static bool Validate(const nlohmann::json& v, ValidateContext& ctx);
    static void Apply(const nlohmann::json& v, float& out, ApplyContext&) { out = v.get<float>(); }
};

template <>
struct FieldCodec<std::string> {
    static bool Validate(const nlohmann::json& v, ValidateContext& ctx) {
        return v.is_string() || ctx.Fail("expected a string");
    }
    static void Apply(const nlohmann::json& v, std::string& out, ApplyContext&) {
        out = v.get<std::string>();
    }
};

// [x, y] or {"x": .., "y": ..}
template <>
struct FieldCodec<Vec2> {
    static bool Validate(const nlohmann::json& v, ValidateContext& ctx);
    static void Apply(const nlohmann::json& v, Vec2& out, ApplyContext&);
};

// [x, y] or [x, y, z] or {"x": .., "y": .., "z": ..}
template <>
struct FieldCodec<Vec3> {
    static bool Validate(const nlohmann::json& v, ValidateContext& ctx);
    static void Apply(const nlohmann::json& v, Vec3& out, ApplyContext&);
};

// [r, g, b] or [r, g, b, a] in 0..1, or "#RRGGBB" / "#RRGGBBAA".
template <>
struct FieldCodec<Color> {
    static bool Validate(const nlohmann::json& v, ValidateContext& ctx);
    static void Apply(const nlohmann::json& v, Color& out, ApplyContext&);
};

// Enums read by name. Give an enum its names with ENGINE_ENUM_NAMES (see below).
template <typename E>
struct EnumNames;  // static const std::vector<std::pair<const char*, E>>& Get();

template <typename E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static bool Validate(const nlohmann::json& v, ValidateContext& ctx) {
        if (!v.is_string()) return ctx.Fail("expected the name of a value");
        for (const auto& [name, value] : EnumNames<E>::Get())
            if (v.get<std::string>() == name) return true;
        std::string known;
        for (const auto& [name, value] : EnumNames<E>::Get()) known += std::string(" ") + name;
        return ctx.Fail("unknown value '" + v.get<std::string>() + "' (one of:" + known + ")");
    }
    static void Apply(const nlohmann::json& v, E& out, ApplyContext&) {
        for (const auto& [name, value] : EnumNames<E>::Get())
            if (v.get<std::string>() == name) out = value;
    }
};

bool ValidateObjectRef(const nlohmann::json& v, ValidateContext& ctx);
// Checks a component reference; wants, when given, is the type the field holds.
bool ValidateComponentRef(const nlohmann::json& v, ValidateContext& ctx,
                          const std::type_info* wants);

// {"object": id or path} or null
template <>
struct FieldCodec<Ref<GameObject>> {
    static bool Validate(const nlohmann::json& v, ValidateContext& ctx) {
        return ValidateObjectRef(v, ctx);
    }
    static void Apply(const nlohmann::json& v, Ref<GameObject>& out, ApplyContext& ctx) {
        out = v.is_null() ? nullptr : ctx.ObjectFor(v.at("object"));
    }
};

// {"object": id or path} (the first component of the field's type there), optionally with
// "component": index or type name; or null.
template <typename T>
struct FieldCodec<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static bool Validate(const nlohmann::json& v, ValidateContext& ctx) {
        return ValidateComponentRef(v, ctx, &typeid(T));
    }
    static void Apply(const nlohmann::json& v, Ref<T>& out, ApplyContext& ctx) {
        out = nullptr;
        if (v.is_null()) return;
        if (v.contains("component")) {
            out = dynamic_cast<T*>(ctx.ComponentFor(v));
        } else if (GameObject* go = ctx.ObjectFor(v.at("object"))) {
            out = go->GetComponent<T>();
        }
    }
};

template <typename T>
struct FieldCodec<std::vector<T>> {
    static bool Validate(const nlohmann::json& v, ValidateContext& ctx) {
        if (!v.is_array()) return ctx.Fail("expected a list");
        for (size_t i = 0; i < v.size(); ++i) {
            PathScope scope(ctx, i);
            if (!FieldCodec<T>::Validate(v[i], ctx)) return false;
        }
        return true;
    }
    static void Apply(const nlohmann::json& v, std::vector<T>& out, ApplyContext& ctx) {
        out.clear();
        out.resize(v.size());
        for (size_t i = 0; i < v.size(); ++i) FieldCodec<T>::Apply(v[i], out[i], ctx);
    }
};

}  // namespace engine

// Names an enum's values for assets, at namespace scope in a header:
//   ENGINE_ENUM_NAMES(RotateMode, {"Fast", RotateMode::Fast}, {"FastBeyond360", ...})
#define ENGINE_ENUM_NAMES(Enum, ...)                                                   \
    template <>                                                                        \
    struct engine::EnumNames<Enum> {                                                   \
        static const std::vector<std::pair<const char*, Enum>>& Get() {                \
            static const std::vector<std::pair<const char*, Enum>> names{__VA_ARGS__}; \
            return names;                                                              \
        }                                                                              \
    };
