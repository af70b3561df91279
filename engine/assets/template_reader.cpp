// Checks a template document whole before anything is built, in three passes: the entries,
// the tree they form, then every value.
#include <algorithm>
#include <charconv>
#include <optional>
#include <set>

#include "engine/assets/asset_preparation.h"
#include "engine/assets/field_codec.h"
#include "engine/assets/template.h"
#include "engine/core/layers.h"

namespace engine {

using nlohmann::json;

namespace {

using KeySet = std::set<std::string, std::less<>>;

const KeySet kObjectKeys = {"id",    "name",     "parent",   "active", "tag",
                            "layer", "position", "rotation", "scale",  "components"};
const KeySet kPieceOnlyKeys = {"template", "params", "fields", "inside"};
// No id, parent, template or params here: an including template may change an object inside a
// piece, but not rename its id, move it in the tree or swap what it is made from.
const KeySet kInsideKeys = {"name",     "active", "tag",    "layer",     "position",
                            "rotation", "scale",  "fields", "components"};

// Reads a vector, with a lone number meaning what the flags say: rotation 90 becomes (0, 0, 90),
// scale 2 becomes (2, 2, 2), and a position given as a lone number is refused.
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
    // A vector refers to no objects, so an empty context is enough.
    ApplyContext none;
    FieldCodec<Vec3>::Apply(v, out, none);
    // A scale of two numbers leaves z at 1: [2, 3] gives (2, 3, 1).
    if (scalarIsUniform && v.is_array() && v.size() == 2) out.z = 1;
    return true;
}

std::string Quoted(const std::string& s) {
    return "\"" + s + "\"";
}

// The resource name a piece is known by in messages ("kits/Intro").
std::string PieceName(const json& entry) {
    return entry["template"].get<std::string>();
}

}  // namespace

// Does one read of one document and is then spent. The plans stay in document order through all
// three passes, so plan i always belongs to objects[i], and only after the last check are they
// moved into the template in build order. Errors go into the shared context, whose path the scopes
// extend and restore as the reading goes in and out.
class Template::Reader {
  public:
    Reader(Template& t, const NestedTemplateLoader& nested) : t_(t), nested_(nested) {
        // The context sees the shape while it is still being filled. It is complete only after the
        // first pass, which is why references inside values wait for the third.
        ctx_.shape = &t.shape_;
    }

    bool Read(const json& doc) {
        if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array()) {
            ctx_.path = "objects";
            return ctx_.Fail("expected a list of objects");
        }
        const json& objects = doc["objects"];
        // Parameters go first, so an object that reuses a parameter's name is refused as a
        // duplicate id.
        if (!ReadParams(doc) || !ReadEntries(objects)) return false;
        std::vector<size_t> order;
        if (!OrderParents(order)) return false;
        if (plans_.empty()) {
            ctx_.path = "objects";
            return ctx_.Fail("the asset has no objects");
        }
        // Must run before the plans are moved out below, because it reads them side by side with
        // the JSON entries.
        if (!CheckValues(objects)) return false;
        for (size_t i : order) {
            // A piece counts with everything inside it, and its root stands for the entry itself:
            // two plain objects and a piece of five make 7. The nested pointer is read here,
            // before the next line moves the plan away.
            t_.objectCount_ += plans_[i].nested ? plans_[i].nested->objectCount_ : 1;
            t_.objects_.push_back(std::move(plans_[i]));
        }
        return true;
    }

    const std::string& error() const { return ctx_.error; }

  private:
    // ---- first pass: the entries, their ids, component types and pieces -------------------

    bool ReadParams(const json& doc) {
        if (!doc.contains("params")) return true;
        PathScope scope(ctx_, "params");
        const json& params = doc["params"];
        if (!params.is_object()) return ctx_.Fail("expected {name: [component types]}");
        for (auto it = params.begin(); it != params.end(); ++it) {
            PathScope key(ctx_, it.key());
            // Parameters share the id space of objects, so they follow the same naming rule. A
            // slash would read as a path into a piece.
            if (IdKey(json(it.key()), false).empty())
                return ctx_.Fail("a parameter is named like an id, without '/'");
            if (!it->is_array()) return ctx_.Fail("expected a list of component types");
            // The declared types stand in for the components of an object this template does not
            // have. References are checked against them, and the including template must later
            // hand over an object that carries them.
            TemplateShape::Entry& entry = t_.shape_.objects[it.key()];
            entry.isParameter = true;
            for (size_t i = 0; i < it->size(); ++i) {
                PathScope item(ctx_, i);
                const json& name = (*it)[i];
                const TypeInfo* type = name.is_string()
                                           ? TypeRegistry::Instance().Find(name.get<std::string>())
                                           : nullptr;
                if (!type) return ctx_.Fail("expected the name of a component type");
                entry.components.push_back(type);
            }
            t_.params_.push_back(it.key());
        }
        return true;
    }

    bool ReadEntries(const json& objects) {
        PathScope root(ctx_, "objects");
        for (size_t i = 0; i < objects.size(); ++i) {
            PathScope item(ctx_, i);
            if (!objects[i].is_object()) return ctx_.Fail("expected an object");
            ObjectPlan plan;
            if (!ReadEntry(objects[i], plan)) return false;
            // Recorded only after the entry is read, with the index the plan is about to get.
            // While a piece is loading, parents can therefore be found only among earlier entries.
            if (!plan.id.empty()) readIds_.emplace(plan.id, plans_.size());
            plans_.push_back(std::move(plan));
        }
        return true;
    }

    // Refuses the first key that is not allowed, so a misspelled one is an error rather than
    // silently ignored. A key that only pieces may have gets its own message, for example "inside"
    // on a plain object.
    bool CheckKeys(const json& o, const KeySet& allowed) {
        for (auto it = o.begin(); it != o.end(); ++it) {
            if (allowed.contains(it.key())) continue;
            PathScope key(ctx_, it.key());
            if (kPieceOnlyKeys.contains(it.key()))
                return ctx_.Fail("'" + it.key() + "' belongs to an object made from a template");
            return ctx_.Fail("unknown key '" + it.key() + "'");
        }
        return true;
    }

    bool ReadEntry(const json& o, ObjectPlan& plan) {
        const bool isPiece = o.contains("template");
        if (isPiece) {
            KeySet keys = kObjectKeys;
            keys.insert(kPieceOnlyKeys.begin(), kPieceOnlyKeys.end());
            if (!CheckKeys(o, keys)) return false;
        } else if (!CheckKeys(o, kObjectKeys)) {
            return false;
        }
        {
            PathScope key(ctx_, "id");
            plan.id = o.contains("id") ? IdKey(o["id"], false) : "";
            if (plan.id.empty())
                return ctx_.Fail("expected an id: a whole number or a name without '/'");
            // Tested before the shape entry is made further down, since making it is what marks
            // the id as taken.
            if (t_.shape_.objects.contains(plan.id))
                return ctx_.Fail("id " + plan.id + " is used twice");
        }
        if (o.contains("parent")) {
            PathScope key(ctx_, "parent");
            // Only the form is checked here. The parent may stand later in the document, so
            // whether it exists is left to the second pass.
            plan.parent = IdKey(o["parent"], true);
            if (plan.parent.empty()) return ctx_.Fail("expected the id of the parent object");
        }
        // Comes before the piece is read, which copies this placement into its root override and
        // uses the active flag to tell whether the piece starts hidden.
        if (!ReadPlacement(o, plan.placement)) return false;
        TemplateShape::Entry& entry = t_.shape_.objects[plan.id];
        if (isPiece) return ReadPiece(o, plan, entry);
        if (!o.contains("components")) return true;
        PathScope key(ctx_, "components");
        return ReadComponents(o["components"], plan.components, entry.components);
    }

    // A missing key leaves the default in place and its flag false. The flag matters for pieces,
    // where only values that were written may replace what the piece says.
    bool ReadPlacement(const json& o, Placement& p) {
        auto readString = [&](const char* key, std::string& out, bool& has) {
            if (!o.contains(key)) return true;
            PathScope scope(ctx_, key);
            if (!o[key].is_string()) return ctx_.Fail("expected a string");
            out = o[key].get<std::string>();
            has = true;
            return true;
        };
        if (!readString("name", p.name, p.hasName) || !readString("tag", p.tag, p.hasTag))
            return false;
        if (o.contains("active")) {
            PathScope scope(ctx_, "active");
            if (!o["active"].is_boolean()) return ctx_.Fail("expected true or false");
            p.active = o["active"].get<bool>();
            p.hasActive = true;
        }
        if (o.contains("layer")) {
            PathScope scope(ctx_, "layer");
            const json& layer = o["layer"];
            if (layer.is_string()) {
                const std::optional<int> index = Layers::Index(layer.get<std::string>());
                if (!index)
                    return ctx_.Fail("no layer is called '" + layer.get<std::string>() +
                                     "' (the layers: " + Layers::Names() + ")");
                p.layer = *index;
            } else if (layer.is_number_integer()) {
                p.layer = layer.get<int>();
            } else {
                return ctx_.Fail("expected a layer: a whole number or a name");
            }
            p.hasLayer = true;
        }
        auto readVec = [&](const char* key, Vec3& out, bool& has, bool isZ, bool isUniform) {
            if (!o.contains(key)) return true;
            PathScope scope(ctx_, key);
            has = true;
            return ReadVec3(o[key], out, isZ, isUniform, ctx_);
        };
        // The two flags say what a lone number means: z for a rotation, all three axes for a
        // scale, and nothing for a position.
        return readVec("position", p.position, p.hasPosition, false, false) &&
               readVec("rotation", p.rotation, p.hasRotation, true, false) &&
               readVec("scale", p.scale, p.hasScale, false, true);
    }

    // Reads a list of components; their types are appended to types.
    bool ReadComponents(const json& comps, std::vector<ComponentPlan>& out,
                        std::vector<const TypeInfo*>& types) {
        if (!comps.is_array()) return ctx_.Fail("expected a list of components");
        for (size_t c = 0; c < comps.size(); ++c) {
            PathScope item(ctx_, c);
            const json& cj = comps[c];
            if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string())
                return ctx_.Fail("expected {\"type\": name, \"fields\": {...}}");
            for (auto it = cj.begin(); it != cj.end(); ++it)
                if (it.key() != "type" && it.key() != "fields" && it.key() != "enabled") {
                    PathScope key(ctx_, it.key());
                    return ctx_.Fail("unknown key '" + it.key() + "'");
                }
            const TypeInfo* type = TypeRegistry::Instance().Find(cj["type"].get<std::string>());
            // A type can be registered without a way to create it. Such a type can still be named
            // as what a parameter must carry, but not listed as a component to build.
            if (!type || !type->create) {
                PathScope key(ctx_, "type");
                return ctx_.Fail("unknown component type '" + cj["type"].get<std::string>() + "'");
            }
            ComponentPlan cp;
            cp.type = type;
            if (cj.contains("enabled")) {
                PathScope key(ctx_, "enabled");
                if (!cj["enabled"].is_boolean()) return ctx_.Fail("expected true or false");
                cp.enabled = cj["enabled"].get<bool>();
            }
            // Kept unchecked until the third pass, because the fields may refer to objects further
            // down the document. Without the key an empty object takes its place, so validation
            // and preparation still run.
            cp.fields = cj.contains("fields") ? cj["fields"] : json::object();
            // The list may already hold the types a piece gave its root, so an added component
            // takes the next index: after two of the piece's own, the first added one is at 2.
            types.push_back(type);
            out.push_back(std::move(cp));
        }
        return true;
    }

    bool ReadPiece(const json& o, ObjectPlan& plan, TemplateShape::Entry& entry) {
        {
            PathScope scope(ctx_, "template");
            if (!o["template"].is_string())
                return ctx_.Fail("expected the resource name of a template");
        }
        const std::string name = PieceName(o);
        std::string nestedError;
        {
            // A piece built switched off prepares nothing of its own for the build.
            std::optional<AssetPreparation::Hidden> hidden;
            // In force only inside this block, so it covers the loading of the piece and nothing
            // read after it.
            if (StartsHidden(plan)) hidden.emplace();
            plan.nested = nested_ ? nested_(name, nestedError) : nullptr;
        }
        if (!plan.nested) {
            // The piece's own message names its file; the label already does.
            const std::string prefix = name + ".json: ";
            // For the piece templates/kits/Intro, "templates/kits/Intro.json: objects[2]: ..." is
            // cut to "objects[2]: ...", as the name is put in front again below.
            if (nestedError.starts_with(prefix)) nestedError.erase(0, prefix.size());
            // Written straight into the context because the text already holds its full path:
            // where the entry stands here, then where the problem lies in the piece.
            ctx_.error = ctx_.path + " (" + name +
                         "): " + (nestedError.empty() ? "template not found" : nestedError);
            return false;
        }
        PathScope label(ctx_, PathScope::Label{" (" + name + "): "});
        const Template& piece = *plan.nested;
        // Points into the nested template, which stays alive through the shared pointer in the
        // plan, and the plan ends up in the same template as this shape.
        entry.piece = &piece.shape_;
        // The first object in build order is a root, because parents are placed before their
        // children, and it is the one that takes the entry's place. Its component types become
        // those of the entry.
        piece.shape_.Find(piece.objects_.front().id, entry.components);

        PieceOverride root;
        root.placement = plan.placement;
        // Read before the added components join the list, so "fields" can reach only what the
        // piece itself put on its root. A component added by this entry carries its values in its
        // own "fields".
        if (o.contains("fields")) {
            PathScope key(ctx_, "fields");
            if (!ReadFieldOverrides(o["fields"], entry.components, root.fields)) return false;
        }
        if (o.contains("components")) {
            PathScope key(ctx_, "components");
            if (!ReadComponents(o["components"], root.added, entry.components)) return false;
        }
        // Pushed even when the entry changes nothing else, because it carries the placement. Its
        // empty path marks the root.
        plan.overrides.push_back(std::move(root));
        return ReadInside(o, piece, name, plan, entry) && ReadHandedParams(o, piece, name, plan);
    }

    bool ReadInside(const json& o, const Template& piece, const std::string& name, ObjectPlan& plan,
                    TemplateShape::Entry& entry) {
        if (!o.contains("inside")) return true;
        const json& inside = o["inside"];
        if (!inside.is_object()) {
            PathScope key(ctx_, "inside");
            return ctx_.Fail("expected {path in the piece: what changes there}");
        }
        for (auto it = inside.begin(); it != inside.end(); ++it) {
            PathScope label(ctx_, PathScope::Label{it.key() + ": "});
            std::vector<const TypeInfo*> types;
            bool isParameter = false;
            // The form of the path is tested first, then the piece's shape is asked for the
            // object, which also yields the component types that the overrides below are matched
            // against.
            if (IdKey(json(it.key()), true).empty() ||
                !piece.shape_.Find(it.key(), types, &isParameter))
                return ctx_.Fail("no object " + Quoted(it.key()) + " in " + name);
            // A parameter is an object of the including template, which sets its values where that
            // object is declared.
            if (isParameter) return ctx_.Fail("a parameter of " + name + " is not changed here");
            if (!it->is_object())
                return ctx_.Fail("expected {\"fields\": ..., \"components\": [...], ...}");
            if (!CheckKeys(*it, kInsideKeys)) return false;
            PieceOverride change;
            change.path = it.key();
            if (!ReadPlacement(*it, change.placement)) return false;
            if (it->contains("fields")) {
                PathScope key(ctx_, "fields");
                if (!ReadFieldOverrides((*it)["fields"], types, change.fields)) return false;
            }
            if (it->contains("components")) {
                PathScope key(ctx_, "components");
                // The added types are recorded under the inner path in this template's own shape.
                // The piece's shape is shared by every template that includes it and must not
                // change.
                if (!ReadComponents((*it)["components"], change.added, entry.added[it.key()]))
                    return false;
            }
            plan.overrides.push_back(std::move(change));
        }
        return true;
    }

    bool ReadHandedParams(const json& o, const Template& piece, const std::string& name,
                          ObjectPlan& plan) {
        PathScope key(ctx_, "params");
        if (o.contains("params")) {
            const json& handed = o["params"];
            if (!handed.is_object()) return ctx_.Fail("expected {parameter: id or path}");
            for (auto it = handed.begin(); it != handed.end(); ++it) {
                PathScope param(ctx_, it.key());
                if (std::find(piece.params_.begin(), piece.params_.end(), it.key()) ==
                    piece.params_.end())
                    return ctx_.Fail(name + " has no parameter '" + it.key() + "'");
                // Only noted for now: the object handed over may be declared later, so its
                // existence and its components are checked in the third pass.
                std::string path = IdKey(*it, true);
                if (path.empty()) return ctx_.Fail("expected the id or path of an object");
                plan.params.emplace_back(it.key(), path);
            }
        }
        // No parameter is optional. This also runs when the entry has no "params" at all, so a
        // piece that needs one is refused here.
        for (const std::string& wanted : piece.params_)
            if (std::none_of(plan.params.begin(), plan.params.end(),
                             [&](const auto& p) { return p.first == wanted; }))
                return ctx_.Fail(name + " needs the parameter '" + wanted + "'");
        return true;
    }

    // "fields": {type name or index: {field: value}} over an object's components.
    bool ReadFieldOverrides(const json& fields, const std::vector<const TypeInfo*>& types,
                            std::vector<FieldOverride>& out) {
        if (!fields.is_object()) return ctx_.Fail("expected {component type: {field: value}}");
        for (auto it = fields.begin(); it != fields.end(); ++it) {
            PathScope key(ctx_, it.key());
            // The size of the list stands for "not found" until an index is settled.
            size_t index = types.size();
            // A key of digits alone is an index and anything else a type name. Where an object has
            // two components of one type, the name reaches the first and only the index reaches
            // the second.
            if (!it.key().empty() &&
                it.key().find_first_not_of("0123456789") == std::string::npos) {
                const char* first = it.key().data();
                auto [end, ec] = std::from_chars(first, first + it.key().size(), index);
                // Besides an index past the end, this catches a number too large for size_t, which
                // from_chars reports as an error without changing index.
                if (ec != std::errc() || index >= types.size())
                    return ctx_.Fail("the object has no component " + it.key());
            } else {
                const TypeInfo* named = TypeRegistry::Instance().Find(it.key());
                if (!named) return ctx_.Fail("unknown component type '" + it.key() + "'");
                // Stops at the first component that is the named type or derives from it, so
                // naming a base type works too.
                for (size_t i = 0; i < types.size() && index == types.size(); ++i)
                    if (types[i]->IsA(named->type)) index = i;
                if (index == types.size()) return ctx_.Fail("the object has no " + named->name);
            }
            if (!it->is_object()) return ctx_.Fail("expected an object of field values");
            // "0" and a type name may lead to the same component. Both are then kept and applied
            // in turn, the later one winning where they set the same field.
            out.push_back({it.key(), index, types[index], *it});
        }
        return true;
    }

    // ---- second pass: parents exist and form a tree; parents before children ---------------

    // The plan a parent id or path belongs to, or plans_.size() with the error set.
    size_t ParentOf(size_t child) {
        const std::string& parent = plans_[child].parent;
        ctx_.path = "objects[" + std::to_string(child) + "].parent";
        size_t slash = parent.find('/');
        // For "stage/MainStepView" the plan looked up is "stage", the piece holding the object.
        // The child has to wait for that whole piece, which is built in one go. Without a slash
        // the whole text is the id.
        auto it = indexOf_.find(parent.substr(0, slash));
        if (it == indexOf_.end()) {
            // Parameters are in the shape but have no plan, so they miss the index above and are
            // told apart here for a clearer message.
            auto shaped = t_.shape_.objects.find(parent);
            if (shaped != t_.shape_.objects.end() && shaped->second.isParameter)
                ctx_.Fail("a parameter cannot be a parent");
            else
                ctx_.Fail("no object with id " + parent);
            return plans_.size();
        }
        if (slash != std::string::npos) {
            std::vector<const TypeInfo*> types;
            bool isParameter = false;
            // The first part is known to exist by now. This checks the rest of the path through
            // the piece, and refuses a path that ends at a parameter of the piece, as that is not
            // an object the piece builds.
            if (!t_.shape_.Find(parent, types, &isParameter) || isParameter) {
                ctx_.Fail("no object " + Quoted(parent) + " to be a parent");
                return plans_.size();
            }
        }
        return it->second;
    }

    // Fills order with plan indexes so that each parent comes before its children. With object 0
    // under 2, 2 under 1 and 1 a root, the first walk collects 0, 2, 1 and is placed backwards as
    // 1, 2, 0. The later walks for 1 and 2 then end at once.
    bool OrderParents(std::vector<size_t>& order) {
        for (size_t i = 0; i < plans_.size(); ++i) indexOf_[plans_[i].id] = i;
        enum State { kNew, kVisiting, kPlaced };
        std::vector<State> state(plans_.size(), kNew);
        std::vector<size_t> chain;
        // Walks up from each object to a placed one or a root without recursion, so a long
        // chain of parents costs its length once.
        for (size_t i = 0; i < plans_.size(); ++i) {
            chain.clear();
            for (size_t j = i; state[j] != kPlaced;) {
                // Every earlier walk has ended with its objects placed, so one still being visited
                // belongs to this walk, and meeting it again means a cycle.
                if (state[j] == kVisiting) {
                    ctx_.path = "objects[" + std::to_string(j) + "].parent";
                    return ctx_.Fail("objects are their own ancestors");
                }
                state[j] = kVisiting;
                chain.push_back(j);
                if (plans_[j].parent.empty()) break;
                j = ParentOf(j);
                if (j == plans_.size()) return false;
            }
            for (auto k = chain.rbegin(); k != chain.rend(); ++k) {
                state[*k] = kPlaced;
                order.push_back(*k);
            }
        }
        // ParentOf writes the path outright instead of through a scope, so it has to be emptied
        // before the next pass builds its paths on it.
        ctx_.path.clear();
        return true;
    }

    // ---- third pass: every value, now that references can be checked ----------------------

    // Is the object built switched off, or under one that is, as far as this template says?
    // (An object under a piece's inner object counts as shown unless the piece is off.)
    bool StartsHidden(const ObjectPlan& plan) {
        // Only an "active" written in this entry counts. A piece that is switched off by its own
        // template, with nothing said here, is not seen as hidden.
        if (plan.placement.hasActive && !plan.placement.active) return true;
        const size_t parent = ParentIndex(plan);
        return parent < plans_.size() && HiddenAt(parent);
    }

    // The same for a plan read already, worked out once for each object, so a long chain of
    // parents is walked once, not once per object in it.
    bool HiddenAt(size_t i) {
        // The plans grow between calls during the first pass. Resizing keeps the answers worked
        // out so far and marks the new places -1.
        hidden_.resize(plans_.size(), -1);
        std::vector<size_t> chain;
        int8_t result = 0;
        // The bound on the chain ends the walk when parents form a cycle, which the first pass can
        // still meet because cycles are refused only in the second. Nothing on such a cycle being
        // switched off, the result stays 0.
        for (size_t j = i; chain.size() <= plans_.size();) {
            if (hidden_[j] >= 0) {
                result = hidden_[j];
                break;
            }
            chain.push_back(j);
            if (plans_[j].placement.hasActive && !plans_[j].placement.active) {
                result = 1;
                break;
            }
            j = ParentIndex(plans_[j]);
            if (j >= plans_.size()) break;
        }
        // One answer fits the whole chain: the walk stopped at the first object that is off or
        // already known, and everything collected before it hangs below it.
        for (size_t k : chain) hidden_[k] = result;
        return result == 1;
    }

    // Where the parent's plan is, or plans_.size() for none (or one not read yet).
    size_t ParentIndex(const ObjectPlan& plan) const {
        if (plan.parent.empty()) return plans_.size();
        // Looks up the first part of a path, so for "intro/PlayButton" the plan of "intro" is
        // found. The map's transparent comparison takes the string view without building a string.
        auto it = readIds_.find(std::string_view(plan.parent).substr(0, plan.parent.find('/')));
        return it == readIds_.end() ? plans_.size() : it->second;
    }

    bool CheckValues(const json& objects) {
        PathScope root(ctx_, "objects");
        for (size_t i = 0; i < plans_.size(); ++i) {
            PathScope item(ctx_, i);
            const ObjectPlan& plan = plans_[i];
            // What only objects built switched off name is prepared when they show.
            std::optional<AssetPreparation::Hidden> hidden;
            if (StartsHidden(plan)) hidden.emplace();
            if (plan.nested) {
                PathScope label(ctx_, PathScope::Label{" (" + PieceName(objects[i]) + "): "});
                // Parameters are checked before the overrides, and the piece's own values are not
                // checked again: that was done when the piece was loaded.
                if (!CheckHandedParams(plan, PieceName(objects[i]))) return false;
                for (const PieceOverride& change : plan.overrides)
                    if (!CheckOverride(*plan.nested, change)) return false;
                continue;
            }
            PathScope comps(ctx_, "components");
            if (!CheckComponents(plan.components)) return false;
        }
        return true;
    }

    bool CheckComponents(const std::vector<ComponentPlan>& components) {
        for (size_t c = 0; c < components.size(); ++c) {
            PathScope item(ctx_, c);
            PathScope fields(ctx_, "fields");
            // Preparation follows validation, so it is given only fields that have passed.
            if (!ValidateFields(*components[c].type, components[c].fields, ctx_)) return false;
            // A component's own fields (an override sets only some of them).
            if (components[c].type->prepare) components[c].type->prepare(components[c].fields);
        }
        return true;
    }

    bool CheckOverride(const Template& piece, const PieceOverride& change) {
        std::optional<PathScope> label;
        // The label is made only for an object inside the piece. It must last to the end of the
        // method, because the added components are reported under it too.
        if (!change.path.empty()) label.emplace(ctx_, PathScope::Label{change.path + ": "});
        for (const FieldOverride& f : change.fields) {
            PathScope fields(ctx_, "fields");
            PathScope key(ctx_, f.key);
            // Only the override's own fields are validated, against this template's shape, since
            // references written here name objects of the including template.
            if (!ValidateFields(*f.type, f.fields, ctx_)) return false;
            if (f.type->prepare) f.type->prepare(FieldsWithPiece(piece, change.path, f));
        }
        PathScope comps(ctx_, "components");
        return CheckComponents(change.added);
    }

    // An override's fields over those the piece gives that component on one of its own
    // objects: a piece may give a surface its quality and the stage its picture, and what the
    // build will want prepared depends on both. Where the piece's object is itself a piece,
    // the override's fields alone.
    static json FieldsWithPiece(const Template& piece, const std::string& path,
                                const FieldOverride& f) {
        const auto object =
            std::find_if(piece.objects_.begin(), piece.objects_.end(), [&](const ObjectPlan& o) {
                // Ids hold no slash, so a path into a deeper piece, such as "rig/Overlay", matches
                // nothing here and the override's fields are returned alone.
                return path.empty() ? &o == &piece.objects_.front() : o.id == path;
            });
        // The index counts all the components known on the object, which can be more than the plan
        // lists, so both the range and the type are compared before the plan's fields are used.
        if (object == piece.objects_.end() || object->nested ||
            f.component >= object->components.size() ||
            object->components[f.component].type != f.type)
            return f.fields;
        json merged = object->components[f.component].fields;
        // Works on a copy, as the piece is shared. Nested objects merge key by key and lists are
        // replaced: {"a": {"x": 1, "y": 2}, "list": [1, 2]} under {"a": {"y": 5}, "list": [3]}
        // gives {"a": {"x": 1, "y": 5}, "list": [3]}.
        merged.update(f.fields, /*merge_objects=*/true);
        return merged;
    }

    // Each object handed to a piece carries the components the piece says it needs.
    bool CheckHandedParams(const ObjectPlan& plan, const std::string& name) {
        PathScope key(ctx_, "params");
        for (const auto& [param, path] : plan.params) {
            PathScope scope(ctx_, param);
            // Wrapped as an ordinary reference, so a handed path goes through the same check as
            // one written in a field.
            json ref = {{"object", path}};
            if (!ValidateObjectRef(ref, ctx_)) return false;
            std::vector<const TypeInfo*> handed;
            t_.shape_.Find(path, handed);
            // The name is known to be in the piece's shape, because only its declared parameters
            // were accepted in the first pass. A component derived from the wanted type satisfies
            // it as well.
            for (const TypeInfo* wanted : plan.nested->shape_.objects.at(param).components)
                if (std::none_of(handed.begin(), handed.end(),
                                 [&](const TypeInfo* t) { return t->IsA(wanted->type); }))
                    return ctx_.Fail(Quoted(path) + " has no " + wanted->name + ", which " + name +
                                     " needs");
        }
        return true;
    }

    Template& t_;
    // Held by reference, so the loader given to the constructor must outlive the reader.
    const NestedTemplateLoader& nested_;
    ValidateContext ctx_;
    std::vector<ObjectPlan> plans_;
    // Filled at the start of the second pass, when all entries are known, unlike the map below.
    std::map<std::string, size_t, std::less<>> indexOf_;
    std::map<std::string, size_t, std::less<>> readIds_;  // as the entries are read
    std::vector<int8_t> hidden_;  // per plan: -1 not worked out yet, else StartsHidden
};

TemplatePtr Template::FromJson(const std::string& assetName, const nlohmann::json& doc,
                               const NestedTemplateLoader& nested, std::string& error) {
    auto t = std::shared_ptr<Template>(new Template());
    t->name_ = assetName;
    Reader reader(*t, nested);
    if (!reader.Read(doc)) {
        // The error is written only on failure, with the asset's name before the path. The
        // half-filled template is dropped with its last pointer, so a caller gets a fully checked
        // template or null.
        error = assetName + ": " + reader.error();
        return nullptr;
    }
    return t;
}

}  // namespace engine
