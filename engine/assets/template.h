#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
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

// A checked description of objects and their components, built from a JSON asset:
//   {"objects": [{"id": 1, "name": "Gate", "parent": 0, "active": true, "tag": "", "layer": 0,
//                 "position": [x, y, z], "rotation": [x, y, z] or z, "scale": [x, y, z] or s,
//                 "components": [{"type": "SpriteRenderer", "enabled": true, "fields": {...}}]},
//                {"id": 2, "template": "hud/Bar", "parent": 1, ...}]}
// Everything is checked when the template is made, so instantiating one cannot fail halfway.
class Template {
  public:
    // Null when the document is refused; error then reads "<asset>: <json path>: <problem>".
    static TemplatePtr FromJson(const std::string& assetName, const nlohmann::json& doc,
                                const NestedTemplateLoader& nested, std::string& error);

    const std::string& name() const { return name_; }
    size_t objectCount() const;

    // Builds the objects under parent (or at the root) and activates them; returns the first
    // root object.
    GameObject* Instantiate(World& world, Transform* parent = nullptr) const;
    std::vector<GameObject*> InstantiateAll(World& world, Transform* parent = nullptr) const;

  private:
    struct ComponentPlan {
        const TypeInfo* type = nullptr;
        bool enabled = true;
        nlohmann::json fields;
    };
    struct ObjectPlan {
        int id = 0;
        int parent = -1;  // local id, -1 for a root
        bool hasName = false, hasActive = false, hasTag = false, hasLayer = false;
        std::string name = "GameObject";
        bool active = true;
        std::string tag = "Untagged";
        int layer = 0;
        bool hasPosition = false, hasRotation = false, hasScale = false;
        Vec3 position{}, rotation{}, scale{1, 1, 1};
        TemplatePtr nested;
        std::vector<ComponentPlan> components;
    };
    struct BuiltRoot {
        GameObject* object;
        bool active;
    };

    // Builds with every root held inactive, so no component wakes before its fields are set.
    std::vector<BuiltRoot> BuildInactive(World& world) const;
    const ObjectPlan& RootPlan() const;

    std::string name_;
    std::vector<ObjectPlan> objects_;  // parents before children
};

}  // namespace engine
