#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/assets/field_codec.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace engine {

// The argument kinds a bindable method may take; scene events carry one fixed argument.
enum class ArgKind { None, Bool, Int, Float, String, Object };

struct MethodArg {
    ArgKind kind = ArgKind::None;
    bool b = false;
    int i = 0;
    float f = 0;
    std::string s;
    Ref<GameObject> object;
};

struct MethodInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    std::function<void(Object& target, const MethodArg& arg)> invoke;
};

struct FieldInfo {
    std::string name;
    bool (*validate)(const nlohmann::json&, ValidateContext&) = nullptr;
    std::function<void(void* instance, const nlohmann::json&, ApplyContext&)> apply;
};

// What the loader knows of a registered type: how to make it, its fields, its methods, and
// the registered types it derives from.
struct TypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> create;  // null for plain data structs
    std::function<void*(Component*)> fromComponent;      // the T* inside a component
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;
    std::vector<std::type_index> bases;  // nearest first
    // Notes what building a component of this type will want prepared, from the fields a
    // template gives it (AssetPreparation::Add), where that depends on more than one field.
    // Called once its fields are checked; fields changed through a piece are not seen.
    void (*prepare)(const nlohmann::json& fields) = nullptr;

    const FieldInfo* FindField(std::string_view field) const;
    const MethodInfo* FindMethod(std::string_view method) const;
    bool IsA(std::type_index other) const;
};

class TypeRegistry {
  public:
    static TypeRegistry& Instance();

    TypeInfo& Add(std::string name, std::type_index type);
    const TypeInfo* Find(std::string_view name) const;
    const TypeInfo* Find(std::type_index type) const;
    std::vector<std::string> Names() const;

  private:
    std::vector<std::unique_ptr<TypeInfo>> types_;
    std::unordered_map<std::string, TypeInfo*> byName_;
    std::unordered_map<std::type_index, TypeInfo*> byType_;
};

namespace detail {

template <typename A>
constexpr ArgKind ArgKindOf() {
    using D = std::decay_t<A>;
    if constexpr (std::is_same_v<D, bool>)
        return ArgKind::Bool;
    else if constexpr (std::is_same_v<D, int>)
        return ArgKind::Int;
    else if constexpr (std::is_same_v<D, float>)
        return ArgKind::Float;
    else if constexpr (std::is_same_v<D, std::string>)
        return ArgKind::String;
    else if constexpr (std::is_same_v<D, GameObject*>)
        return ArgKind::Object;
    else
        static_assert(
            sizeof(A) == 0,
            "bindable methods take no argument or one bool, int, float, string or GameObject*");
}

template <typename A>
decltype(auto) ArgValue(const MethodArg& a) {
    using D = std::decay_t<A>;
    if constexpr (std::is_same_v<D, bool>)
        return a.b;
    else if constexpr (std::is_same_v<D, int>)
        return a.i;
    else if constexpr (std::is_same_v<D, float>)
        return a.f;
    else if constexpr (std::is_same_v<D, std::string>)
        return (a.s);
    else
        return a.object.Get();
}

}  // namespace detail

// Registers one type's fields and methods. Each registered class has a
// `static void Bind(engine::ClassBuilder<T>&)` next to it.
template <typename T>
class ClassBuilder {
  public:
    explicit ClassBuilder(TypeInfo& info) : info_(info) {}

    template <typename V, typename C>
    requires std::is_base_of_v<C, T> ClassBuilder& Field(std::string name, V C::*member) {
        FieldInfo f;
        f.name = std::move(name);
        f.validate = &FieldCodec<V>::Validate;
        f.apply = [member](void* instance, const nlohmann::json& v, ApplyContext& ctx) {
            T* self = static_cast<T*>(instance);
            FieldCodec<V>::Apply(v, self->*member, ctx);
        };
        info_.fields.push_back(std::move(f));
        return *this;
    }

    template <typename C>
    requires std::is_base_of_v<C, T> ClassBuilder& Method(std::string name, void (C::*method)()) {
        info_.methods.push_back(
            {std::move(name), ArgKind::None,
             [method](Object& target, const MethodArg&) { (static_cast<T&>(target).*method)(); }});
        return *this;
    }

    template <typename C, typename A>
    requires std::is_base_of_v<C, T> ClassBuilder& Method(std::string name, void (C::*method)(A)) {
        info_.methods.push_back({std::move(name), detail::ArgKindOf<A>(),
                                 [method](Object& target, const MethodArg& arg) {
                                     (static_cast<T&>(target).*method)(detail::ArgValue<A>(arg));
                                 }});
        return *this;
    }

    // A method written as a lambda taking the object (for engine setters and the like).
    ClassBuilder& Method(std::string name, ArgKind arg,
                         std::function<void(T&, const MethodArg&)> fn) {
        info_.methods.push_back({std::move(name), arg, [fn](Object& target, const MethodArg& a) {
                                     fn(static_cast<T&>(target), a);
                                 }});
        return *this;
    }

    // What a component built from these fields will want prepared (see TypeInfo::prepare).
    ClassBuilder& Prepare(void (*prepare)(const nlohmann::json& fields)) {
        info_.prepare = prepare;
        return *this;
    }

    // Takes over the fields and methods of a registered base (register the base first, or
    // let the registry order it: bases are registered on first use).
    template <typename B>
    requires std::is_base_of_v<B, T> ClassBuilder& Base();

  private:
    TypeInfo& info_;
};

template <typename T>
concept Bindable = requires(ClassBuilder<T>& b) {
    T::Bind(b);
};

// Registers T under its asset name once; returns its info.
template <Bindable T>
TypeInfo& RegisterType(std::string_view name) {
    TypeRegistry& reg = TypeRegistry::Instance();
    if (const TypeInfo* existing = reg.Find(std::type_index(typeid(T))))
        return const_cast<TypeInfo&>(*existing);
    TypeInfo& info = reg.Add(std::string(name), typeid(T));
    if constexpr (std::is_base_of_v<Component, T>) {
        info.fromComponent = [](Component* c) -> void* { return static_cast<T*>(c); };
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
            info.create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
    }
    ClassBuilder<T> builder(info);
    T::Bind(builder);
    return info;
}

template <typename T>
template <typename B>
requires std::is_base_of_v<B, T> ClassBuilder<T>
&ClassBuilder<T>::Base() {
    TypeInfo& base = RegisterType<B>(B::kTypeName);
    for (const FieldInfo& f : base.fields) {
        FieldInfo copy = f;
        copy.apply = [inner = f.apply](void* instance, const nlohmann::json& v, ApplyContext& ctx) {
            inner(static_cast<B*>(static_cast<T*>(instance)), v, ctx);
        };
        info_.fields.push_back(std::move(copy));
    }
    for (const MethodInfo& m : base.methods) {
        MethodInfo copy = m;
        copy.invoke = [inner = m.invoke](Object& target, const MethodArg& arg) {
            inner(static_cast<B&>(static_cast<T&>(target)), arg);
        };
        info_.methods.push_back(std::move(copy));
    }
    info_.bases.push_back(typeid(B));
    for (std::type_index t : base.bases) info_.bases.push_back(t);
    return *this;
}

}  // namespace engine

// Inside a registered component's class body: its asset name, TypeName() for log lines, the
// hooks the type declares (so the world calls no empty Update and the physics step sends no
// trigger to a type without callbacks), and the Bind() that lists its fields and methods
// (defined in the .cpp). Leaves access public.
//   class Stage : public engine::Component { ENGINE_COMPONENT(Stage, "Stage") ... };
#define ENGINE_COMPONENT(Type, AssetName)                                                          \
  public:                                                                                          \
    static constexpr const char* kTypeName = AssetName;                                            \
    const char* TypeName() const override {                                                        \
        return kTypeName;                                                                          \
    }                                                                                              \
    ::engine::HookSet DeclaredHooks() const override {                                             \
        /* A subclass without its own ENGINE_COMPONENT may declare any of them. */                 \
        if (typeid(*this) != typeid(Type)) return ::engine::kEveryHook;                            \
        return ENGINE_HOOK_BIT(Type, Update, <>, kUpdateHook) |                                    \
               ENGINE_HOOK_BIT(Type, LateUpdate, <>, kLateUpdateHook) |                            \
               ENGINE_HOOK_BIT(Type, FixedUpdate, <>, kFixedUpdateHook) |                          \
               ENGINE_HOOK_BIT(Type, OnTriggerEnter2D, <::engine::Collider2D&>,                    \
                               kTriggerEnterHook) |                                                \
               ENGINE_HOOK_BIT(Type, OnTriggerStay2D, <::engine::Collider2D&>, kTriggerStayHook) | \
               ENGINE_HOOK_BIT(Type, OnTriggerExit2D, <::engine::Collider2D&>, kTriggerExitHook);  \
    }                                                                                              \
    static void Bind(::engine::ClassBuilder<Type>& c);

// A hook is declared by the type when `&Type::Hook` names a function of a class below
// Component (its own or a base's override), not Component's empty one.
#define ENGINE_HOOK_BIT(Type, Hook, Args, Bit) \
    ::engine::HookSet(                         \
        std::is_same_v<decltype(&Type::Hook), ::engine::ComponentHook Args> ? 0 : ::engine::Bit)

// The same for a plain data struct used as a field value (one camera framing, say).
#define ENGINE_STRUCT(Type, AssetName)                  \
    static constexpr const char* kTypeName = AssetName; \
    static void Bind(::engine::ClassBuilder<Type>& c);

// In the type's .cpp file, at namespace scope: registers it during static initialisation.
#define ENGINE_REGISTER(Type)                                              \
    namespace {                                                            \
    [[maybe_unused]] const bool ENGINE_REG_CONCAT(registered_, __LINE__) = \
        (::engine::RegisterType<Type>(Type::kTypeName), true);             \
    }
#define ENGINE_REG_CONCAT_INNER(a, b) a##b
#define ENGINE_REG_CONCAT(a, b) ENGINE_REG_CONCAT_INNER(a, b)

namespace engine {

// Checks every key of a "fields" object against the type; unknown fields are errors.
bool ValidateFields(const TypeInfo& type, const nlohmann::json& fields, ValidateContext& ctx);
void ApplyFields(const TypeInfo& type, void* instance, const nlohmann::json& fields,
                 ApplyContext& ctx);

// Plain data structs with ENGINE_STRUCT read as a JSON object of their fields.
template <typename T>
struct FieldCodec<
    T, std::enable_if_t<std::is_class_v<T> && !std::is_base_of_v<Component, T> && Bindable<T>>> {
    static bool Validate(const nlohmann::json& v, ValidateContext& ctx) {
        if (!v.is_object()) return ctx.Fail("expected an object");
        return ValidateFields(RegisterType<T>(T::kTypeName), v, ctx);
    }
    static void Apply(const nlohmann::json& v, T& out, ApplyContext& ctx) {
        ApplyFields(RegisterType<T>(T::kTypeName), &out, v, ctx);
    }
};

}  // namespace engine
