#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "engine/assets/registry.h"
#include "engine/core/world.h"

namespace engine {

class Template;
using TemplatePtr = std::shared_ptr<const Template>;

// Finds a nested template by resource name while a template is being checked; null with the
// error filled in when it cannot.
using NestedTemplateLoader =
    std::function<TemplatePtr(const std::string& name, std::string& error)>;

// A checked description of objects and their components, built from a JSON asset.
//
//   {"objects": [
//     {"id": 1, "name": "Gate", "parent": 0, "active": true, "tag": "", "layer": 0,
//      "position": [x, y, z], "rotation": [x, y, z] or z, "scale": [x, y, z] or s,
//      "components": [{"type": "SpriteRenderer", "enabled": true, "fields": {...}}]},
//     ...]}
//
// Ids are whole numbers or names without '/', unique in the asset. References to objects are
// {"object": id} (plus "component": index or type name to reach a component), and may follow a
// path into included pieces: {"object": "intro/PlayButton"}. A parent may be such a path too,
// which adds the object as a child of an object inside a piece.
//
// Pieces. An object made from another template ("the piece") includes all of the piece's
// objects; the piece's first object is its root and takes the entry's place:
//
//     {"id": "intro", "template": "templates/kits/Intro", "parent": "stage/MainStepView",
//      "name": ..., "active": ..., "position": ...,        set on the piece's root
//      "params": {"stage": "stage", "view": "stage/MainStepView"},
//      "fields": {"InitiateSetup": {"textToType": "..."}},  the root's components' fields
//      "components": [{"type": "AudioSource"}],            added to the root
//      "inside": {"PlayButton": {"active": true, "fields": {"Button": {"onClick": [...]}},
//                                "components": [...]}}}
//
// "fields" names a component of the object by type (the first one that is one) or by index,
// and sets only the fields given, after the piece's own values (lists are replaced whole,
// nested structs field by field). "inside" does the same for objects inside the piece, by
// their path there ("PlayButton", or "rig/Overlay" into a piece of the piece). Values written
// in the including template refer to its own objects.
//
// Parameters are objects a piece needs from the template that includes it. The piece declares
// them with the component types they must carry, and refers to them like its own objects:
//
//     {"params": {"stage": ["Stage"], "view": []}, "objects": [...
//        "onStageCompleted": [{"target": {"object": "stage", "component": "Stage"}, ...}]
//
// and each include hands every parameter an object of its own by id or path ("params" above).
// A parameter's components are named by type, never by index, and it cannot be a parent.
//
// Everything is checked when the template is made, in three passes: the entries (ids, keys,
// component types, pieces loaded), the tree (parents exist, no cycles, parents before
// children), then every value (fields, references, parameters handed). Instantiating one
// cannot fail halfway. A piece is checked once, alone; including it costs the size of what
// the including template writes, not the size of the piece.
class Template {
  public:
    // Null when the document is refused; error then reads "<asset>: <json path>: <problem>",
    // where a path through a piece reads "objects[4] (templates/kits/Intro): PlayButton:
    // fields...".
    static TemplatePtr FromJson(const std::string& assetName, const nlohmann::json& doc,
                                const NestedTemplateLoader& nested, std::string& error);

    const std::string& name() const { return name_; }
    size_t objectCount() const { return objectCount_; }

    // Builds the objects under parent (or at the root) and activates them; returns the first
    // root object.
    GameObject* Instantiate(World& world, Transform* parent = nullptr) const;
    std::vector<GameObject*> InstantiateAll(World& world, Transform* parent = nullptr) const;

  private:
    class Reader;

    struct ComponentPlan {
        const TypeInfo* type = nullptr;
        bool enabled = true;
        nlohmann::json fields;
    };
    // What an entry sets on its object besides components; unset values keep what the object
    // has (for a piece's root, what the piece says).
    struct Placement {
        bool hasName = false, hasActive = false, hasTag = false, hasLayer = false;
        std::string name = "GameObject";
        bool active = true;
        std::string tag = "Untagged";
        int layer = 0;
        bool hasPosition = false, hasRotation = false, hasScale = false;
        Vec3 position{}, rotation{}, scale{1, 1, 1};
    };
    struct FieldOverride {
        std::string key;       // as written: a type name or an index
        size_t component = 0;  // index among the object's components
        const TypeInfo* type = nullptr;
        nlohmann::json fields;
    };
    // What an including template changes on one object of a piece.
    struct PieceOverride {
        std::string path;  // inside the piece; empty for its root
        Placement placement;
        std::vector<FieldOverride> fields;
        std::vector<ComponentPlan> added;
    };
    struct ObjectPlan {
        std::string id;
        std::string parent;  // id or path; empty for a root
        Placement placement;
        std::vector<ComponentPlan> components;
        TemplatePtr nested;
        std::vector<std::pair<std::string, std::string>> params;  // parameter, id or path here
        std::vector<PieceOverride> overrides;
    };
    struct BuiltRoot {
        GameObject* object;
        bool active;
    };
    // One instantiation in progress: the objects by id, what is left to apply, and the same
    // for each piece inside.
    struct Instance {
        ApplyContext objects;
        std::vector<std::pair<Component*, const ComponentPlan*>> built;
        std::vector<std::pair<Component*, const FieldOverride*>> overridden;
        std::vector<std::pair<const ObjectPlan*, std::unique_ptr<Instance>>> pieces;
    };

    // Makes every object and component with every root held inactive, so no component wakes
    // before its fields are set; then sets the fields, once every object exists.
    std::vector<BuiltRoot> Build(World& world, Instance& instance) const;
    GameObject* BuildPiece(World& world, const ObjectPlan& plan, Instance& instance,
                           bool& active) const;
    void Apply(Instance& instance) const;

    std::string name_;
    std::vector<ObjectPlan> objects_;  // parents before children
    std::vector<std::string> params_;
    TemplateShape shape_;
    size_t objectCount_ = 0;
};

}  // namespace engine
