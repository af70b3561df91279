/*
 * Turns a checked template into live objects in three steps. Building makes every object and
 * component, recursing into pieces, with the roots held inactive. Applying then sets the field
 * values, when every object a reference may name exists. Last, the roots are placed under the
 * parent and switched on. An instance record carries the objects by id and the pending field
 * values from the first step to the second, and points into the plans, so the template must
 * outlive it.
 */
#include "engine/assets/template.h"

namespace engine {

namespace {

// Sets what an entry gives; an object made from a piece keeps the piece's values for the rest.
void Place(GameObject& go, const auto& p, bool keepUnset) {
    // With keepUnset false the defaults are written too, so a plain object without a tag gets
    // "Untagged". With it true only keys present in the entry are written.
    if (p.hasName || !keepUnset) go.SetName(p.name);
    if (p.hasTag || !keepUnset) go.SetTag(p.tag);
    if (p.hasLayer || !keepUnset) go.SetLayer(p.layer);
    if (p.hasPosition || !keepUnset) go.transform().SetLocalPosition(p.position);
    if (p.hasRotation || !keepUnset) go.transform().SetLocalRotation(Quat::Euler(p.rotation));
    if (p.hasScale || !keepUnset) go.transform().SetLocalScale(p.scale);
}

}  // namespace

GameObject* Template::BuildPiece(World& world, const ObjectPlan& plan, Instance& instance,
                                 bool& active) const {
    auto inner = std::make_unique<Instance>();
    std::vector<BuiltRoot> roots = plan.nested->Build(world, *inner);
    // A template without objects is refused when it is read, so there is a first root.
    GameObject* go = roots.front().object;
    active = roots.front().active;
    for (size_t extra = 1; extra < roots.size(); ++extra)
        roots[extra].object->transform().SetParent(&go->transform(), false);
    for (const PieceOverride& o : plan.overrides) {
        GameObject* target = o.path.empty() ? go : inner->objects.ObjectAt(o.path);
        Place(*target, o.placement, true);
        if (o.placement.hasActive) {
            // The piece's tree is held inactive, so this wakes nothing yet.
            if (o.path.empty())
                active = o.placement.active;
            else
                target->SetActive(o.placement.active);
        }
        for (const FieldOverride& f : o.fields)
            instance.overridden.emplace_back(target->components()[f.component].get(), &f);
        for (const ComponentPlan& cp : o.added) {
            Component* c = target->AddComponent(cp.type->create());
            c->SetEnabled(cp.enabled);
            instance.built.emplace_back(c, &cp);
        }
    }
    // The inner instance lives on the heap, so this address stays good when the pieces vector
    // grows. It is taken before the move below empties the pointer.
    instance.objects.pieces[plan.id] = &inner->objects;
    instance.pieces.emplace_back(&plan, std::move(inner));
    return go;
}

std::vector<Template::BuiltRoot> Template::Build(World& world, Instance& instance) const {
    std::vector<BuiltRoot> roots;
    for (const ObjectPlan& plan : objects_) {
        GameObject* go;
        bool intendedActive = plan.placement.active;
        if (plan.nested) {
            go = BuildPiece(world, plan, instance, intendedActive);
        } else {
            go = world.CreateObject(plan.placement.name);
            Place(*go, plan.placement, false);
        }
        instance.objects.objects[plan.id] = go;
        // Must come before the components are added, or they could wake without their fields.
        go->SetActive(false);
        if (!plan.parent.empty()) {
            // The parent belongs to a held tree, so this switches nothing on yet.
            go->transform().SetParent(&instance.objects.ObjectAt(plan.parent)->transform(), false);
            go->SetActive(intendedActive);
        } else {
            roots.push_back({go, intendedActive});
        }
        // Empty for a piece: components its entry adds are in the override of its root and were
        // made in BuildPiece.
        for (const ComponentPlan& cp : plan.components) {
            Component* c = go->AddComponent(cp.type->create());
            c->SetEnabled(cp.enabled);
            instance.built.emplace_back(c, &cp);
        }
    }
    return roots;
}

void Template::Apply(Instance& instance) const {
    // A piece's own values first, then what the including template says over them.
    for (auto& [plan, inner] : instance.pieces) {
        // Done before the piece applies its fields, since those may refer to the parameter by
        // name. Working from the outside in also lets a piece pass its own parameter on to a
        // deeper one.
        for (const auto& [param, path] : plan->params)
            inner->objects.objects[param] = instance.objects.ObjectAt(path);
        plan->nested->Apply(*inner);
    }
    for (auto& [component, cp] : instance.built)
        ApplyFields(*cp->type, cp->type->fromComponent(component), cp->fields, instance.objects);
    for (auto& [component, f] : instance.overridden)
        ApplyFields(*f->type, f->type->fromComponent(component), f->fields, instance.objects);
}

std::vector<GameObject*> Template::InstantiateAll(World& world, Transform* parent) const {
    Instance instance;
    std::vector<BuiltRoot> roots = Build(world, instance);
    Apply(instance);
    std::vector<GameObject*> result;
    for (BuiltRoot& r : roots) {
        // Placed before anything is switched on, so components wake already under their parent.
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
