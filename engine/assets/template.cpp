#include "engine/assets/template.h"

#include <set>

#include "engine/assets/field_codec.h"

namespace engine {

using nlohmann::json;

namespace {

const std::set<std::string> kObjectKeys = {"id",    "name",       "parent",   "active",
                                           "tag",   "layer",      "position", "rotation",
                                           "scale", "components", "template"};

bool ReadVec3(const json& v, Vec3& out, bool scalarIsZ, bool scalarIsUniform,
              ValidateContext& ctx) {
    if (v.is_number()) {
        float f = v.get<float>();
        if (scalarIsZ)
            out = {0, 0, f};
        else if (scalarIsUniform)
            out = {f, f, f};
        else
            return ctx.Fail("expected [x, y] or [x, y, z]");
        return true;
    }
    if (!FieldCodec<Vec3>::Validate(v, ctx)) return false;
    ApplyContext none;
    FieldCodec<Vec3>::Apply(v, out, none);
    if (scalarIsUniform && v.is_array() && v.size() == 2) out.z = 1;
    return true;
}

}  // namespace

TemplatePtr Template::FromJson(const std::string& assetName, const json& doc,
                               const NestedTemplateLoader& nested, std::string& error) {
    auto t = std::shared_ptr<Template>(new Template());
    t->name_ = assetName;
    ValidateContext ctx;
    TemplateShape shape;
    ctx.shape = &shape;
    auto refuse = [&]() -> TemplatePtr {
        error = assetName + ": " + ctx.error;
        return nullptr;
    };

    if (!doc.is_object() || !doc.contains("objects")) {
        ctx.path = "objects";
        ctx.Fail("expected a list of objects");
        return refuse();
    }
    const json& objects = doc["objects"];
    PathScope root(ctx, "objects");
    if (!objects.is_array()) {
        ctx.Fail("expected a list of objects");
        return refuse();
    }

    // First pass: object entries, their ids and component types.
    std::vector<ObjectPlan> plans;
    for (size_t i = 0; i < objects.size(); ++i) {
        PathScope item(ctx, i);
        const json& o = objects[i];
        if (!o.is_object()) {
            ctx.Fail("expected an object");
            return refuse();
        }
        for (auto it = o.begin(); it != o.end(); ++it)
            if (!kObjectKeys.contains(it.key())) {
                PathScope key(ctx, it.key());
                ctx.Fail("unknown key '" + it.key() + "'");
                return refuse();
            }
        ObjectPlan plan;
        {
            PathScope key(ctx, "id");
            if (!o.contains("id") || !o["id"].is_number_integer()) {
                ctx.Fail("expected a whole-number id");
                return refuse();
            }
            plan.id = o["id"].get<int>();
            if (shape.components.contains(plan.id)) {
                ctx.Fail("id " + std::to_string(plan.id) + " is used twice");
                return refuse();
            }
        }
        auto readString = [&](const char* key, std::string& out, bool& has) {
            if (!o.contains(key)) return true;
            PathScope scope(ctx, key);
            if (!o[key].is_string()) return ctx.Fail("expected a string");
            out = o[key].get<std::string>();
            has = true;
            return true;
        };
        if (!readString("name", plan.name, plan.hasName)) return refuse();
        if (!readString("tag", plan.tag, plan.hasTag)) return refuse();
        if (o.contains("parent")) {
            PathScope scope(ctx, "parent");
            if (!o["parent"].is_number_integer()) {
                ctx.Fail("expected the id of the parent object");
                return refuse();
            }
            plan.parent = o["parent"].get<int>();
        }
        if (o.contains("active")) {
            PathScope scope(ctx, "active");
            if (!o["active"].is_boolean()) {
                ctx.Fail("expected true or false");
                return refuse();
            }
            plan.active = o["active"].get<bool>();
            plan.hasActive = true;
        }
        if (o.contains("layer")) {
            PathScope scope(ctx, "layer");
            if (!o["layer"].is_number_integer()) {
                ctx.Fail("expected a whole number");
                return refuse();
            }
            plan.layer = o["layer"].get<int>();
            plan.hasLayer = true;
        }
        if (o.contains("position")) {
            PathScope scope(ctx, "position");
            if (!ReadVec3(o["position"], plan.position, false, false, ctx)) return refuse();
            plan.hasPosition = true;
        }
        if (o.contains("rotation")) {
            PathScope scope(ctx, "rotation");
            if (!ReadVec3(o["rotation"], plan.rotation, true, false, ctx)) return refuse();
            plan.hasRotation = true;
        }
        if (o.contains("scale")) {
            PathScope scope(ctx, "scale");
            if (!ReadVec3(o["scale"], plan.scale, false, true, ctx)) return refuse();
            plan.hasScale = true;
        }
        std::vector<const TypeInfo*>& types = shape.components[plan.id];
        if (o.contains("template")) {
            PathScope scope(ctx, "template");
            if (!o["template"].is_string()) {
                ctx.Fail("expected the resource name of a template");
                return refuse();
            }
            if (o.contains("components")) {
                ctx.Fail("an object made from a template takes no components of its own");
                return refuse();
            }
            std::string nestedError;
            plan.nested = nested ? nested(o["template"].get<std::string>(), nestedError) : nullptr;
            if (!plan.nested) {
                ctx.Fail(nestedError.empty() ? "template not found" : nestedError);
                return refuse();
            }
            for (const ComponentPlan& c : plan.nested->RootPlan().components)
                types.push_back(c.type);
        }
        if (o.contains("components")) {
            PathScope scope(ctx, "components");
            const json& comps = o["components"];
            if (!comps.is_array()) {
                ctx.Fail("expected a list of components");
                return refuse();
            }
            for (size_t c = 0; c < comps.size(); ++c) {
                PathScope citem(ctx, c);
                const json& cj = comps[c];
                if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string()) {
                    ctx.Fail("expected {\"type\": name, \"fields\": {...}}");
                    return refuse();
                }
                for (auto it = cj.begin(); it != cj.end(); ++it)
                    if (it.key() != "type" && it.key() != "fields" && it.key() != "enabled") {
                        PathScope key(ctx, it.key());
                        ctx.Fail("unknown key '" + it.key() + "'");
                        return refuse();
                    }
                const TypeInfo* type = TypeRegistry::Instance().Find(cj["type"].get<std::string>());
                if (!type || !type->create) {
                    PathScope key(ctx, "type");
                    ctx.Fail("unknown component type '" + cj["type"].get<std::string>() + "'");
                    return refuse();
                }
                ComponentPlan cp;
                cp.type = type;
                if (cj.contains("enabled")) {
                    PathScope key(ctx, "enabled");
                    if (!cj["enabled"].is_boolean()) {
                        ctx.Fail("expected true or false");
                        return refuse();
                    }
                    cp.enabled = cj["enabled"].get<bool>();
                }
                cp.fields = cj.contains("fields") ? cj["fields"] : json::object();
                types.push_back(type);
                plan.components.push_back(std::move(cp));
            }
        }
        plans.push_back(std::move(plan));
    }

    // Second pass: parents exist and form a tree; order parents before children.
    std::map<int, size_t> indexOf;
    for (size_t i = 0; i < plans.size(); ++i) indexOf[plans[i].id] = i;
    std::vector<int> state(plans.size(), 0);  // 0 new, 1 visiting, 2 placed
    std::vector<size_t> order;
    std::function<bool(size_t)> place = [&](size_t i) -> bool {
        if (state[i] == 2) return true;
        ctx.path = "objects[" + std::to_string(i) + "].parent";
        if (state[i] == 1) return ctx.Fail("objects are their own ancestors");
        state[i] = 1;
        if (plans[i].parent >= 0 || objects[i].contains("parent")) {
            auto it = indexOf.find(plans[i].parent);
            if (it == indexOf.end())
                return ctx.Fail("no object with id " + std::to_string(plans[i].parent));
            if (!place(it->second)) return false;
        }
        state[i] = 2;
        order.push_back(i);
        return true;
    };
    for (size_t i = 0; i < plans.size(); ++i)
        if (!place(i)) return refuse();
    ctx.path = "objects";
    if (plans.empty()) {
        ctx.Fail("the asset has no objects");
        return refuse();
    }

    // Third pass: every field value, now that references can be checked.
    for (size_t i = 0; i < plans.size(); ++i) {
        PathScope item(ctx, i);
        PathScope comps(ctx, "components");
        for (size_t c = 0; c < plans[i].components.size(); ++c) {
            PathScope citem(ctx, c);
            PathScope fields(ctx, "fields");
            if (!ValidateFields(*plans[i].components[c].type, plans[i].components[c].fields, ctx))
                return refuse();
        }
    }

    for (size_t i : order) t->objects_.push_back(std::move(plans[i]));
    return t;
}

size_t Template::objectCount() const {
    size_t n = 0;
    for (const ObjectPlan& p : objects_) n += p.nested ? p.nested->objectCount() : 1;
    return n;
}

const Template::ObjectPlan& Template::RootPlan() const {
    return objects_.front();
}

std::vector<Template::BuiltRoot> Template::BuildInactive(World& world) const {
    ApplyContext ctx;
    std::vector<BuiltRoot> roots;
    std::vector<std::pair<Component*, const ComponentPlan*>> built;
    for (const ObjectPlan& plan : objects_) {
        GameObject* go;
        bool intendedActive = plan.active;
        if (plan.nested) {
            std::vector<BuiltRoot> inner = plan.nested->BuildInactive(world);
            go = inner.front().object;
            if (!plan.hasActive) intendedActive = inner.front().active;
            for (size_t extra = 1; extra < inner.size(); ++extra)
                inner[extra].object->transform().SetParent(&go->transform(), false);
            if (plan.hasName) go->SetName(plan.name);
            if (plan.hasTag) go->SetTag(plan.tag);
            if (plan.hasLayer) go->SetLayer(plan.layer);
        } else {
            go = world.CreateObject(plan.name);
            go->SetTag(plan.tag);
            go->SetLayer(plan.layer);
        }
        if (plan.hasPosition || !plan.nested) go->transform().SetLocalPosition(plan.position);
        if (plan.hasRotation || !plan.nested)
            go->transform().SetLocalRotation(Quat::Euler(plan.rotation));
        if (plan.hasScale || !plan.nested) go->transform().SetLocalScale(plan.scale);
        ctx.objects[plan.id] = go;
        if (plan.parent >= 0) {
            // The parent belongs to a held tree, so this switches nothing on yet.
            go->SetActive(false);
            go->transform().SetParent(&ctx.objects[plan.parent]->transform(), false);
            go->SetActive(intendedActive);
        } else {
            go->SetActive(false);
            roots.push_back({go, intendedActive});
        }
        for (const ComponentPlan& cp : plan.components) {
            Component* c = go->AddComponent(cp.type->create());
            c->SetEnabled(cp.enabled);
            built.emplace_back(c, &cp);
        }
    }
    for (auto& [component, cp] : built)
        ApplyFields(*cp->type, cp->type->fromComponent(component), cp->fields, ctx);
    return roots;
}

std::vector<GameObject*> Template::InstantiateAll(World& world, Transform* parent) const {
    std::vector<BuiltRoot> roots = BuildInactive(world);
    std::vector<GameObject*> result;
    for (BuiltRoot& r : roots) {
        if (parent) r.object->transform().SetParent(parent, false);
        result.push_back(r.object);
    }
    for (BuiltRoot& r : roots) r.object->SetActive(r.active);
    return result;
}

GameObject* Template::Instantiate(World& world, Transform* parent) const {
    std::vector<GameObject*> roots = InstantiateAll(world, parent);
    return roots.empty() ? nullptr : roots.front();
}

}  // namespace engine
