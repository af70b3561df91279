/*
 * Turns JSON into an AnimatorController and keeps the loaded ones. FromJson sends ControllerReader
 * over the document twice, first to check and then to build, so a refused document never leaves a
 * half-built controller. The reader goes through clips, then states, then transitions and the
 * default state, because each part refers to names gathered before it. Load adds a cache by
 * resource name, and the field codec at the end takes either such a name or a whole controller
 * written inline.
 */
#include "engine/animation/animator_controller.h"

#include <algorithm>
#include <map>
#include <set>

#include "engine/assets/asset_paths.h"
#include "engine/assets/resources.h"
#include "engine/core/log.h"

namespace engine {

using nlohmann::json;

// The sign of the speed does not matter: a clip of 1 second lasts 0.5 at speed 2 or -2. At speed 0
// the division is avoided and the clip's own length is used, so the state still ends and exit
// times still work while its pose stands still.
float AnimatorState::length() const {
    if (!clip) return 0;
    return speed != 0 ? clip->length / std::fabs(speed) : clip->length;
}

// The pointer leads into states_, so it holds only as long as this controller lives. Names are
// unique in a controller that was read from a document; an unknown name gives null.
const AnimatorState* AnimatorController::FindState(std::string_view name) const {
    for (const AnimatorState& s : states_)
        if (s.name == name) return &s;
    return nullptr;
}

// Clips from the "clips" list come before those written inside states. Only the list is checked
// for duplicate names, so when an inline clip has the same name as a listed one, the listed one is
// found.
const AnimationClip* AnimatorController::FindClip(std::string_view name) const {
    for (const AnimationClipPtr& c : clips_)
        if (c->name == name) return c.get();
    return nullptr;
}

// Reads a controller document. With `out` null it only checks, so a template can be refused
// before anything is built; with `out` it builds what it has checked.
struct ControllerReader {
    ValidateContext& ctx;
    AnimatorController* out;

    // A misspelt key is refused instead of being ignored, and the failure is reported under that
    // key. Callers check that the value is an object first, since it.key() needs one.
    bool OnlyKeys(const json& v, std::initializer_list<const char*> allowed) {
        for (auto it = v.begin(); it != v.end(); ++it)
            if (std::none_of(allowed.begin(), allowed.end(),
                             [&](const char* k) { return it.key() == k; })) {
                PathScope scope(ctx, it.key());
                return ctx.Fail("unknown key");
            }
        return true;
    }

    // The match is exact, including case. On an unknown name p is left as it was and the caller
    // reports the failure.
    static bool PropertyByName(const std::string& name, AnimatedProperty& p) {
        static const std::pair<const char*, AnimatedProperty> names[] = {
            {"position", AnimatedProperty::LocalPosition},
            {"rotation", AnimatedProperty::LocalRotation},
            {"eulerAngles", AnimatedProperty::LocalEulerAngles},
            {"scale", AnimatedProperty::LocalScale},
            {"sprite", AnimatedProperty::Sprite},
            {"color", AnimatedProperty::Color},
            {"active", AnimatedProperty::Active}};
        for (const auto& [n, value] : names)
            if (name == n) {
                p = value;
                return true;
            }
        return false;
    }

    // Both bounds are included: with 2 and 3, [1, 2] and [1, 2, 3] pass, while [1] and [1, "2"] do
    // not.
    static bool Numbers(const json& v, size_t lo, size_t hi) {
        if (!v.is_array() || v.size() < lo || v.size() > hi) return false;
        return std::all_of(v.begin(), v.end(), [](const json& x) { return x.is_number(); });
    }

    // One key's value; `width` is how many numbers it gave.
    bool ReadValue(const json& v, AnimatedProperty property, AnimationKey* key, int& width) {
        // The width is set in the checking pass too, because ReadTrack compares widths there.
        // Callers have already checked that n numbers exist, and n is at most 3, which fits
        // value[4].
        auto numbers = [&](size_t n) {
            width = static_cast<int>(n);
            if (key)
                for (size_t i = 0; i < n; ++i) key->value[i] = v[i].get<float>();
            return true;
        };
        switch (property) {
            case AnimatedProperty::LocalPosition:
                if (!Numbers(v, 2, 3)) return ctx.Fail("expected [x, y] or [x, y, z]");
                return numbers(v.size());
            case AnimatedProperty::LocalScale:
                if (v.is_number()) {
                    // A single number scales all three axes, so 2 becomes (2, 2, 2) with width 3
                    // and z is written as well. It cannot share a track with [x, y] keys, whose
                    // width is 2.
                    width = 3;
                    if (key) key->value[0] = key->value[1] = key->value[2] = v.get<float>();
                    return true;
                }
                if (!Numbers(v, 2, 3)) return ctx.Fail("expected s, [x, y] or [x, y, z]");
                return numbers(v.size());
            case AnimatedProperty::LocalEulerAngles:
                if (!Numbers(v, 3, 3)) return ctx.Fail("expected [x, y, z] in degrees");
                return numbers(3);
            case AnimatedProperty::LocalRotation:
                if (!v.is_number()) return ctx.Fail("expected degrees about z");
                width = 1;
                if (key) key->value[0] = v.get<float>();
                return true;
            case AnimatedProperty::Active:
                if (!v.is_boolean()) return ctx.Fail("expected true or false");
                width = 1;
                if (key) key->value[0] = v.get<bool>() ? 1.0f : 0.0f;
                return true;
            case AnimatedProperty::Color: {
                // Colours go through the same codec as Color fields, and Apply runs only on a
                // value that Validate accepted. The parts are stored as r, g, b, a, the order in
                // which ApplyPose hands them to the renderer.
                if (!FieldCodec<Color>::Validate(v, ctx)) return false;
                width = 4;
                if (key) {
                    Color c;
                    ApplyContext apply;
                    FieldCodec<Color>::Apply(v, c, apply);
                    key->value[0] = c.r, key->value[1] = c.g, key->value[2] = c.b;
                    key->value[3] = c.a;
                }
                return true;
            }
            case AnimatedProperty::Sprite: {
                // Sprite keys use none of value[], so their width is 0, for null and for a name
                // alike. That lets one track mix the two.
                width = 0;
                if (v.is_null()) return true;
                if (!v.is_string()) return ctx.Fail("expected a sprite name or null");
                const std::string why = AssetPaths::CheckName(v.get<std::string>());
                if (!why.empty()) return ctx.Fail("refused sprite name: " + why);
                // Loading waits for the building pass, so checking a document, or refusing it,
                // loads no sprites.
                if (key) key->sprite = Sprite::Load(v.get<std::string>());
                return true;
            }
        }
        return false;
    }

    // lastKey is shared by the tracks of one clip and only ever raised, so after the last track it
    // holds the latest key time of them all.
    bool ReadTrack(const json& v, AnimationTrack* track, float& lastKey) {
        if (!v.is_object()) return ctx.Fail("expected a track object");
        if (!OnlyKeys(v, {"path", "property", "interpolation", "keys"})) return false;
        // The checking pass has no track to fill but still needs somewhere to put the property,
        // since ReadValue chooses the form of the keys by it. For the same reason the property is
        // read before the keys.
        AnimationTrack local;
        AnimationTrack& t = track ? *track : local;
        if (v.contains("path")) {
            PathScope scope(ctx, "path");
            if (!v["path"].is_string()) return ctx.Fail("expected a path like \"Wing/Tip\"");
            t.path = v["path"].get<std::string>();
        }
        {
            PathScope scope(ctx, "property");
            if (!v.contains("property") || !v["property"].is_string() ||
                !PropertyByName(v["property"].get<std::string>(), t.property))
                return ctx.Fail(
                    "expected one of position, rotation, eulerAngles, scale, sprite, color, "
                    "active");
        }
        if (v.contains("interpolation")) {
            PathScope scope(ctx, "interpolation");
            const json& i = v["interpolation"];
            // Comparing JSON with a string is simply false for a number or any other type, so such
            // values end up in the failure below without a type check of their own.
            if (i == "Linear")
                t.interpolation = KeyInterpolation::Linear;
            else if (i == "Step")
                t.interpolation = KeyInterpolation::Step;
            else if (i == "Smooth")
                t.interpolation = KeyInterpolation::Smooth;
            else
                return ctx.Fail("expected Linear, Step or Smooth");
        }
        PathScope keysScope(ctx, "keys");
        if (!v.contains("keys") || !v["keys"].is_array() || v["keys"].empty())
            return ctx.Fail("expected a list of [time, value] keys");
        const json& keys = v["keys"];
        // -1 means no key has been read yet, so the first key sets the width. If it gives [1, 2]
        // and the next gives [1, 2, 3], the widths 2 and 3 differ and the track is refused.
        int width = -1;
        float previous = 0;
        for (size_t i = 0; i < keys.size(); ++i) {
            PathScope scope(ctx, i);
            const json& k = keys[i];
            if (!k.is_array() || k.size() != 2 || !k[0].is_number())
                return ctx.Fail("expected [time, value]");
            const float time = k[0].get<float>();
            // Equal times are allowed: 0, 0.5, 0.5, 1 passes, while 0, 0.5, 0.4 is refused. The
            // first key may also come later than 0. The order kept here is the rising time that
            // AnimationTrack promises for its keys.
            if (time < 0 || (i > 0 && time < previous))
                return ctx.Fail("key times must start at 0 or later and not go back");
            previous = time;
            AnimationKey key;
            key.time = time;
            int w = 0;
            if (!ReadValue(k[1], t.property, track ? &key : nullptr, w)) return false;
            if (width >= 0 && w != width)
                return ctx.Fail("every key of a track gives the same number of values");
            width = w;
            if (track) t.keys.push_back(std::move(key));
        }
        t.width = width;
        // Times never go back, so previous is now the track's last key time. Tracks ending at 0.5
        // and 0.8 leave lastKey at 0.8.
        lastKey = std::max(lastKey, previous);
        return true;
    }

    // Clips in the "clips" list are looked up by name and must have one, which is what named asks
    // for. A clip inside a state may leave it out, but a name that is given must still be a string
    // with something in it.
    bool ReadClip(const json& v, bool named, AnimationClip* clip) {
        if (!v.is_object()) return ctx.Fail("expected a clip object");
        if (!OnlyKeys(v, {"name", "length", "loop", "tracks"})) return false;
        if (named || v.contains("name")) {
            PathScope scope(ctx, "name");
            if (!v.contains("name") || !v["name"].is_string() ||
                v["name"].get<std::string>().empty())
                return ctx.Fail("expected the clip's name");
            if (clip) clip->name = v["name"].get<std::string>();
        }
        if (v.contains("length")) {
            PathScope scope(ctx, "length");
            if (!v["length"].is_number() || v["length"].get<float>() < 0)
                return ctx.Fail("expected seconds, 0 or more");
        }
        if (v.contains("loop") && !v["loop"].is_boolean()) {
            PathScope scope(ctx, "loop");
            return ctx.Fail("expected true or false");
        }
        float lastKey = 0;
        if (v.contains("tracks")) {
            PathScope scope(ctx, "tracks");
            if (!v["tracks"].is_array()) return ctx.Fail("expected a list of tracks");
            for (size_t i = 0; i < v["tracks"].size(); ++i) {
                PathScope item(ctx, i);
                AnimationTrack* track = nullptr;
                // Adding another track may move the earlier ones in memory, so this pointer is
                // used for this one track and fetched anew for the next.
                if (clip) track = &clip->tracks.emplace_back();
                if (!ReadTrack(v["tracks"][i], track, lastKey)) return false;
            }
        }
        if (clip) {
            // Without a "length" the clip ends at its latest key. A given length wins even if it
            // differs: 1 with a last key at 0.8 holds the final pose for 0.2 seconds, and 0.5 cuts
            // the later keys off.
            clip->length = v.value("length", lastKey);
            clip->loop = v.value("loop", false);
        }
        return true;
    }

    bool ReadController(const json& doc) {
        if (!doc.is_object()) return ctx.Fail("expected an object with \"states\"");
        if (!OnlyKeys(doc, {"defaultState", "clips", "states", "transitions"})) return false;
        // named is filled only when building, while clipNames is filled in both passes. That way a
        // state that names a missing clip is already refused by the check.
        std::map<std::string, std::shared_ptr<AnimationClip>> named;
        std::set<std::string> clipNames;
        if (doc.contains("clips")) {
            PathScope scope(ctx, "clips");
            if (!doc["clips"].is_array()) return ctx.Fail("expected a list of clips");
            for (size_t i = 0; i < doc["clips"].size(); ++i) {
                PathScope item(ctx, i);
                auto clip = out ? std::make_shared<AnimationClip>() : nullptr;
                if (!ReadClip(doc["clips"][i], true, clip.get())) return false;
                // ReadClip was told that a name is required and has accepted it, so it can be read
                // here without another test.
                const std::string name = doc["clips"][i]["name"].get<std::string>();
                if (!clipNames.insert(name).second)
                    return ctx.Fail("a second clip named '" + name + "'");
                if (clip) {
                    // The map and the controller share the same clip object, and so does each
                    // state that names it.
                    named[name] = clip;
                    out->clips_.push_back(clip);
                }
            }
        }
        std::set<std::string> stateNames;
        if (!ReadStates(doc, named, clipNames, stateNames)) return false;
        return ReadTransitions(doc, stateNames) && ReadDefault(doc, stateNames);
    }

    bool ReadStates(const json& doc, std::map<std::string, std::shared_ptr<AnimationClip>>& named,
                    const std::set<std::string>& clipNames, std::set<std::string>& stateNames) {
        PathScope statesScope(ctx, "states");
        if (!doc.contains("states") || !doc["states"].is_array() || doc["states"].empty())
            return ctx.Fail("expected a list of states");
        const json& states = doc["states"];
        for (size_t i = 0; i < states.size(); ++i) {
            PathScope item(ctx, i);
            const json& s = states[i];
            if (!s.is_object()) return ctx.Fail("expected a state object");
            if (!OnlyKeys(s, {"name", "clip", "speed", "loop", "next"})) return false;
            if (!s.contains("name") || !s["name"].is_string() ||
                s["name"].get<std::string>().empty()) {
                PathScope scope(ctx, "name");
                return ctx.Fail("expected the state's name");
            }
            const std::string name = s["name"].get<std::string>();
            // States are found by name alone, so a second one with the same name could never be
            // reached and is refused.
            if (!stateNames.insert(name).second)
                return ctx.Fail("a second state named '" + name + "'");
            AnimatorState state;
            state.name = name;
            if (s.contains("clip")) {
                PathScope scope(ctx, "clip");
                const json& c = s["clip"];
                if (c.is_string()) {
                    if (!clipNames.contains(c.get<std::string>()))
                        return ctx.Fail("no clip named '" + c.get<std::string>() +
                                        "' in \"clips\"");
                    if (out) state.clip = named[c.get<std::string>()];
                } else {
                    auto clip = out ? std::make_shared<AnimationClip>() : nullptr;
                    if (!ReadClip(c, false, clip.get())) return false;
                    if (clip) {
                        // An unnamed inline clip takes the name of its state, so FindClip and the
                        // animator's warnings have something to call it.
                        if (clip->name.empty()) clip->name = name;
                        out->clips_.push_back(clip);
                        state.clip = clip;
                    }
                }
            }
            if (s.contains("speed")) {
                PathScope scope(ctx, "speed");
                if (!s["speed"].is_number()) return ctx.Fail("expected a number");
                // Zero and negative speeds are accepted: AnimatorState::length handles both, and
                // ApplyPose plays a negative one backwards.
                state.speed = s["speed"].get<float>();
            }
            if (s.contains("loop")) {
                PathScope scope(ctx, "loop");
                if (!s["loop"].is_boolean()) return ctx.Fail("expected true or false");
                state.loop = s["loop"].get<bool>();
            } else {
                // The state's own "loop" wins and the clip's is just the default, so two states
                // can share a clip and loop differently. In the checking pass state.clip is null
                // and this gives false, which does no harm because that state is thrown away.
                state.loop = state.clip && state.clip->loop;
            }
            if (s.contains("next")) {
                PathScope scope(ctx, "next");
                if (!s["next"].is_string()) return ctx.Fail("expected a state name");
                state.next = s["next"].get<std::string>();
            }
            if (out) out->states_.push_back(std::move(state));
        }
        // "next" may name a state further down the list, so it is checked only after all the names
        // are in. A first state with a next of "land" passes even if "land" comes last.
        for (size_t i = 0; i < states.size(); ++i)
            if (states[i].contains("next") &&
                !stateNames.contains(states[i]["next"].get<std::string>())) {
                PathScope item(ctx, i);
                PathScope scope(ctx, "next");
                return ctx.Fail("no state named '" + states[i]["next"].get<std::string>() + "'");
            }
        return true;
    }

    bool ReadTransitions(const json& doc, const std::set<std::string>& stateNames) {
        if (!doc.contains("transitions")) return true;
        PathScope scope(ctx, "transitions");
        if (!doc["transitions"].is_array()) return ctx.Fail("expected a list of transitions");
        for (size_t i = 0; i < doc["transitions"].size(); ++i) {
            PathScope item(ctx, i);
            const json& t = doc["transitions"][i];
            if (!t.is_object()) return ctx.Fail("expected a transition object");
            if (!OnlyKeys(t, {"from", "to", "trigger", "bool", "value", "exitTime"})) return false;
            AnimatorTransition transition;
            // The key must be present, because reading a missing key from const JSON is not
            // defined; the calls below see to that. "*" and an empty string both become an empty
            // name, which TakeTransition takes as any state. Only "from" may use them.
            auto stateName = [&](const char* key, std::string& into, bool anyAllowed) {
                PathScope s(ctx, key);
                if (!t[key].is_string()) return ctx.Fail("expected a state name");
                into = t[key].get<std::string>();
                if (anyAllowed && (into == "*" || into.empty())) {
                    into.clear();
                    return true;
                }
                return stateNames.contains(into) || ctx.Fail("no state named '" + into + "'");
            };
            if (t.contains("from") && !stateName("from", transition.from, true)) return false;
            if (!t.contains("to")) return ctx.Fail("expected \"to\": a state name");
            if (!stateName("to", transition.to, false)) return false;
            if (t.contains("trigger")) {
                PathScope s(ctx, "trigger");
                if (!t["trigger"].is_string()) return ctx.Fail("expected a parameter name");
                // A trigger and a bool may be given together, and then both must hold. The value
                // stored with a trigger is not looked at, since TakeTransition asks only whether
                // the trigger is set.
                transition.conditions.push_back(
                    {AnimatorCondition::Kind::Trigger, t["trigger"].get<std::string>(), true});
            }
            if (t.contains("bool")) {
                PathScope s(ctx, "bool");
                if (!t["bool"].is_string()) return ctx.Fail("expected a parameter name");
                if (t.contains("value") && !t["value"].is_boolean())
                    return ctx.Fail("\"value\" must be true or false");
                transition.conditions.push_back({AnimatorCondition::Kind::Bool,
                                                 t["bool"].get<std::string>(),
                                                 t.value("value", true)});
            }
            if (t.contains("exitTime")) {
                PathScope s(ctx, "exitTime");
                if (!t["exitTime"].is_number() || t["exitTime"].get<float>() < 0)
                    return ctx.Fail("expected a normalised time, 0 or more");
                transition.exitTime = t["exitTime"].get<float>();
            }
            // With neither a condition nor an exit time there would be nothing to wait for, and
            // TakeTransition would take it on the first step it was tried.
            if (transition.conditions.empty() && transition.exitTime < 0)
                return ctx.Fail("a transition needs a trigger, a bool or an exitTime");
            if (out) out->transitions_.push_back(std::move(transition));
        }
        return true;
    }

    bool ReadDefault(const json& doc, const std::set<std::string>& stateNames) {
        // Without a "defaultState" the first state listed is the default. ReadStates has already
        // made sure that there is one and that it has a name, so this must run after it.
        std::string name = doc["states"][0]["name"].get<std::string>();
        if (doc.contains("defaultState")) {
            PathScope scope(ctx, "defaultState");
            if (!doc["defaultState"].is_string() ||
                !stateNames.contains(doc["defaultState"].get<std::string>()))
                return ctx.Fail("expected the name of one of the states");
            name = doc["defaultState"].get<std::string>();
        }
        if (out) out->defaultState_ = name;
        return true;
    }
};

bool AnimatorController::Validate(const json& doc, ValidateContext& ctx) {
    ControllerReader reader{ctx, nullptr};
    return reader.ReadController(doc);
}

std::shared_ptr<const AnimatorController> AnimatorController::FromJson(const std::string& assetName,
                                                                       const json& doc,
                                                                       std::string& error) {
    ValidateContext ctx;
    if (!Validate(doc, ctx)) {
        error = assetName + ": " + ctx.error;
        return nullptr;
    }
    auto controller = std::make_shared<AnimatorController>();
    controller->name_ = assetName;
    ControllerReader builder{ctx, controller.get()};
    // The same document has just passed the check, so this pass builds from known good input and
    // its result is not tested again.
    builder.ReadController(doc);
    return controller;
}

namespace {
// The map is made on first use, so a Load during static start-up finds it ready. It is keyed by
// the full resource name, so "bird" and "animations/bird" share one entry.
std::map<std::string, AnimatorControllerPtr, std::less<>>& Cache() {
    static std::map<std::string, AnimatorControllerPtr, std::less<>> cache;
    return cache;
}

// A bare name is looked for under animations, so "bird" becomes "animations/bird". A name with a
// slash, like "ui/menu", is taken as it stands.
std::string ResourceName(const std::string& name) {
    return name.find('/') == std::string::npos ? "animations/" + name : name;
}
}  // namespace

AnimatorControllerPtr AnimatorController::Load(const std::string& name) {
    const std::string resource = ResourceName(name);
    // A hit may be null, for a name that failed earlier; it stays null until ClearCache. Animators
    // using the same name share one controller, which works because each keeps its own state and
    // time.
    if (auto it = Cache().find(resource); it != Cache().end()) return it->second;
    json doc;
    std::string error;
    AnimatorControllerPtr controller;
    if (!Resources::LoadJson(resource, doc, error))
        Log::Error("Animations not loaded: " + error);
    else if (!(controller = FromJson(resource + ".json", doc, error)))
        Log::Error("Animations refused: " + error);
    // A broken file is remembered too, so it is reported once, not by every animator.
    Cache().emplace(resource, controller);
    return controller;
}

// Animators that hold a controller keep it alive through their own pointer. Only later calls to
// Load read the files again.
void AnimatorController::ClearCache() {
    Cache().clear();
}

// For a name only its form is checked, not whether the asset exists; a missing one shows up when
// Apply loads it. An inline controller is checked in full here.
bool FieldCodec<AnimatorControllerPtr>::Validate(const json& v, ValidateContext& ctx) {
    if (v.is_null()) return true;
    if (v.is_string()) {
        const std::string why = AssetPaths::CheckName(ResourceName(v.get<std::string>()));
        return why.empty() || ctx.Fail("refused animations name: " + why);
    }
    if (v.is_object()) return AnimatorController::Validate(v, ctx);
    return ctx.Fail("expected the name of an animations asset or an inline controller");
}

void FieldCodec<AnimatorControllerPtr>::Apply(const json& v, AnimatorControllerPtr& out,
                                              ApplyContext&) {
    if (v.is_null()) {
        out = nullptr;
    } else if (v.is_string()) {
        out = AnimatorController::Load(v.get<std::string>());
    } else {
        std::string error;
        // An inline controller does not go into the cache, so each Apply builds a separate one.
        out = AnimatorController::FromJson("inline controller", v, error);
    }
}

}  // namespace engine
