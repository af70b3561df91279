#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/math/vec.h"

namespace engine {

struct TypeInfo;

// The shape of a template being checked: for each local object id, its registered component
// types in order. References are checked against it before anything is built.
struct TemplateShape {
    std::map<int, std::vector<const TypeInfo*>> components;
};

// Carries the JSON path of the value being checked, so an error can say exactly where.
struct ValidateContext {
    const TemplateShape* shape = nullptr;
    std::string path;
    std::string error;

    bool Fail(const std::string& message) {
        if (error.empty()) error = path + ": " + message;
        return false;
    }
};

// Pushes a path segment for the lifetime of the scope.
class PathScope {
  public:
    PathScope(ValidateContext& ctx, const std::string& key) : ctx_(ctx), size_(ctx.path.size()) {
        if (!ctx.path.empty()) ctx.path += '.';
        ctx.path += key;
    }
    PathScope(ValidateContext& ctx, size_t index) : ctx_(ctx), size_(ctx.path.size()) {
        ctx.path += '[' + std::to_string(index) + ']';
    }
    ~PathScope() { ctx_.path.resize(size_); }
    PathScope(const PathScope&) = delete;
    PathScope& operator=(const PathScope&) = delete;

  private:
    ValidateContext& ctx_;
    size_t size_;
};

// What instantiation knows: the objects built so far, by local id.
struct ApplyContext {
    std::map<int, GameObject*> objects;

    GameObject* ObjectById(int id) const {
        auto it = objects.find(id);
        return it == objects.end() ? nullptr : it->second;
    }
    // {"object": id} plus an optional "component": index or type name.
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

// {"object": id} or null
template <>
struct FieldCodec<Ref<GameObject>> {
    static bool Validate(const nlohmann::json& v, ValidateContext& ctx) {
        return ValidateObjectRef(v, ctx);
    }
    static void Apply(const nlohmann::json& v, Ref<GameObject>& out, ApplyContext& ctx) {
        out = v.is_null() ? nullptr : ctx.ObjectById(v.at("object").get<int>());
    }
};

// {"object": id} (the first component of the field's type there), optionally with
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
        } else if (GameObject* go = ctx.ObjectById(v.at("object").get<int>())) {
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
