/*
 * Checks, stores and runs the calls an asset sets on objects. The JSON is first validated against
 * the method tables of the target types, with no object needed. Once the objects exist, applying
 * it turns each entry into an object id, a method pointer and an argument. Invoking looks each id
 * up again at that moment, so a stored call holds no pointer to its target.
 */
#include "engine/assets/scene_event.h"

#include "engine/core/log.h"

namespace engine {

using nlohmann::json;

const TypeInfo* ReferencedTypeForEvent(const json& v, ValidateContext& ctx);

// Built once, on first use, and kept for the rest of the run. Stored calls keep pointers to method
// entries, so this table must not be rebuilt or moved.
const TypeInfo& GameObjectType() {
    static const TypeInfo info = [] {
        TypeInfo t;
        t.name = "GameObject";
        t.type = typeid(GameObject);
        t.methods.push_back({"SetActive", ArgKind::Bool, [](Object& o, const MethodArg& a) {
                                 static_cast<GameObject&>(o).SetActive(a.b);
                             }});
        return t;
    }();
    return info;
}

// A game object is answered first, from the table above. Anything else is looked up by its exact
// dynamic type, so an unregistered class derived from a registered one is not matched to its base
// here.
const TypeInfo* TypeOf(const Object& object) {
    if (dynamic_cast<const GameObject*>(&object)) return &GameObjectType();
    return TypeRegistry::Instance().Find(std::type_index(typeid(object)));
}

void SceneEvent::Invoke() const {
    // Calls may destroy objects or change this event; work on a copy.
    auto calls = calls_;
    for (const Call& call : calls) {
        // Looked up just before its own call, not once up front, because an earlier call in the
        // list may have destroyed this target.
        Object* target = Object::Find(call.target);
        if (!target || !call.method) continue;
        call.method->invoke(*target, call.arg);
    }
    listeners_.Raise();
}

bool SceneEvent::AddCall(Object& target, std::string_view method, MethodArg arg) {
    const TypeInfo* type = TypeOf(target);
    const MethodInfo* m = type ? type->FindMethod(method) : nullptr;
    if (!m) {
        Log::Error("No bindable method '" + std::string(method) + "' on " +
                   (type ? type->name : std::string("an unregistered type")));
        return false;
    }
    // The method decides which member of the argument is meant, whatever kind the caller set. For
    // SetActive the kind becomes Bool and only b is read.
    arg.kind = m->arg;
    calls_.push_back({target.Id(), m, std::move(arg)});
    return true;
}

namespace {

const char* ArgKindName(ArgKind kind) {
    switch (kind) {
        case ArgKind::None:
            return "no argument";
        case ArgKind::Bool:
            return "a true/false argument";
        case ArgKind::Int:
            return "a whole-number argument";
        case ArgKind::Float:
            return "a number argument";
        case ArgKind::String:
            return "a string argument";
        case ArgKind::Object:
            return "an object argument {\"object\": id}";
    }
    return "";
}

// An Int must be written as a whole number, so 2.0 is refused, while a Float takes both 2 and 2.5.
// A method without an argument accepts a missing key or an explicit null.
bool ArgMatches(ArgKind kind, const json* arg, ValidateContext& ctx) {
    switch (kind) {
        case ArgKind::None:
            return !arg || arg->is_null();
        case ArgKind::Bool:
            return arg && arg->is_boolean();
        case ArgKind::Int:
            return arg && arg->is_number_integer();
        case ArgKind::Float:
            return arg && arg->is_number();
        case ArgKind::String:
            return arg && arg->is_string();
        case ArgKind::Object:
            return arg && ValidateObjectRef(*arg, ctx) && !arg->is_null();
    }
    return false;
}

const TypeInfo* TargetType(const json& target, ValidateContext& ctx) {
    if (!ValidateObjectRef(target, ctx)) return nullptr;
    // A null holds no "component" key, so without this test it would fall through and pass as a
    // bare game object.
    if (target.is_null()) {
        ctx.Fail("a call needs a target");
        return nullptr;
    }
    if (!target.contains("component")) return &GameObjectType();
    return ReferencedTypeForEvent(target, ctx);
}

}  // namespace

bool FieldCodec<SceneEvent>::Validate(const json& v, ValidateContext& ctx) {
    if (!v.is_array()) return ctx.Fail("expected a list of calls");
    for (size_t i = 0; i < v.size(); ++i) {
        PathScope item(ctx, i);
        const json& call = v[i];
        if (!call.is_object()) return ctx.Fail("expected {\"target\", \"method\", \"arg\"}");
        for (auto it = call.begin(); it != call.end(); ++it)
            if (it.key() != "target" && it.key() != "method" && it.key() != "arg") {
                PathScope key(ctx, it.key());
                return ctx.Fail("unknown key '" + it.key() + "' in a call");
            }
        const TypeInfo* type;
        {
            // This scope ends with the block, so errors about the method are not reported under
            // "target".
            PathScope target(ctx, "target");
            if (!call.contains("target")) return ctx.Fail("a call needs a target");
            type = TargetType(call["target"], ctx);
            if (!type) return false;
        }
        PathScope method(ctx, "method");
        if (!call.contains("method") || !call["method"].is_string())
            return ctx.Fail("expected a method name");
        const MethodInfo* m = type->FindMethod(call["method"].get<std::string>());
        if (!m)
            return ctx.Fail("unknown method '" + call["method"].get<std::string>() + "' of " +
                            type->name);
        const json* arg = call.contains("arg") ? &call["arg"] : nullptr;
        if (!ArgMatches(m->arg, arg, ctx)) {
            // An object argument may have failed with a more exact message from the reference
            // check, which is kept. The general one is for the cases that set none.
            if (!ctx.error.empty()) return false;
            return ctx.Fail(m->name + " takes " + ArgKindName(m->arg));
        }
    }
    return true;
}

// Expects JSON that Validate has accepted: the keys are read without checking that they are there.
// The objects referred to must already exist in the context.
void FieldCodec<SceneEvent>::Apply(const json& v, SceneEvent& out, ApplyContext& ctx) {
    // The asset's list replaces earlier calls whole, while listeners added from code stay.
    out.calls_.clear();
    for (const json& call : v) {
        const json& target = call["target"];
        Object* object = target.contains("component")
                             ? static_cast<Object*>(ctx.ComponentFor(target))
                             : static_cast<Object*>(ctx.ObjectFor(target["object"]));
        if (!object) continue;
        const TypeInfo* type = TypeOf(*object);
        const MethodInfo* m = type ? type->FindMethod(call["method"].get<std::string>()) : nullptr;
        if (!m) continue;
        SceneEvent::Call c;
        c.target = object->Id();
        c.method = m;
        c.arg.kind = m->arg;
        if (call.contains("arg")) {
            const json& a = call["arg"];
            switch (m->arg) {
                case ArgKind::Bool:
                    c.arg.b = a.get<bool>();
                    break;
                case ArgKind::Int:
                    c.arg.i = a.get<int>();
                    break;
                case ArgKind::Float:
                    c.arg.f = a.get<float>();
                    break;
                case ArgKind::String:
                    c.arg.s = a.get<std::string>();
                    break;
                case ArgKind::Object:
                    c.arg.object = ctx.ObjectFor(a["object"]);
                    break;
                case ArgKind::None:
                    break;
            }
        }
        out.calls_.push_back(std::move(c));
    }
}

}  // namespace engine
