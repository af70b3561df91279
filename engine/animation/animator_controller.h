#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/animation_clip.h"
#include "engine/assets/field_codec.h"

namespace engine {

// A state plays one clip, looping or once; a state that plays once may hand over to `next`
// when it ends.
struct AnimatorState {
    std::string name;
    AnimationClipPtr clip;  // null: an empty state of no length
    float speed = 1;
    bool loop = false;
    std::string next;

    float length() const;  // seconds at this state's speed
};

// Parameters switch states: a trigger is set until a transition uses it; a bool holds.
struct AnimatorCondition {
    enum class Kind { Trigger, Bool } kind = Kind::Trigger;
    std::string parameter;
    bool value = true;
};

struct AnimatorTransition {
    std::string from;  // empty: from any state
    std::string to;
    std::vector<AnimatorCondition> conditions;
    float exitTime = -1;  // >= 0: only once the state's normalised time reaches it
};

// The states of an animated object and how it moves between them, from JSON: inline in an
// Animator's "controller" field or as the asset "animations/<name>.json".
//   {"defaultState": "Fly",
//    "clips": [{"name": "Flap", "length": 0.4, "loop": true, "tracks": [
//        {"property": "sprite", "keys": [[0, "art/gallery/bird_0"], [0.1, "art/gallery/bird_1"]]},
//        {"path": "Shadow", "property": "scale", "interpolation": "Smooth",
//         "keys": [[0, 1], [0.2, [0.8, 1]], [0.4, 1]]}]}],
//    "states": [{"name": "Fly", "clip": "Flap"},
//               {"name": "Land", "clip": {"length": 0.5, "tracks": [...]}, "next": "Fly"}],
//    "transitions": [{"from": "Fly", "to": "Land", "trigger": "land"},
//                    {"to": "Fly", "bool": "flying", "value": true, "exitTime": 1}]}
// A clip's length defaults to its last key; a state loops as its clip does unless it says.
class AnimatorController {
  public:
    // Null when refused; error then reads "<asset>: <json path>: <problem>".
    static std::shared_ptr<const AnimatorController> FromJson(const std::string& assetName,
                                                              const nlohmann::json& doc,
                                                              std::string& error);
    // Checks without building anything (no sprite is loaded).
    static bool Validate(const nlohmann::json& doc, ValidateContext& ctx);
    // "animations/bird" (or just "bird"), cached; null with a log line naming the file and the
    // problem when it cannot be read.
    static std::shared_ptr<const AnimatorController> Load(const std::string& name);
    static void ClearCache();

    const std::string& name() const { return name_; }
    const std::string& defaultState() const { return defaultState_; }
    const std::vector<AnimatorState>& states() const { return states_; }
    const std::vector<AnimatorTransition>& transitions() const { return transitions_; }
    // Every clip the states play or the asset lists, once each.
    const std::vector<AnimationClipPtr>& animationClips() const { return clips_; }

    const AnimatorState* FindState(std::string_view name) const;
    const AnimationClip* FindClip(std::string_view name) const;

  private:
    friend struct ControllerReader;

    std::string name_;
    std::string defaultState_;
    std::vector<AnimatorState> states_;
    std::vector<AnimatorTransition> transitions_;
    std::vector<AnimationClipPtr> clips_;
};

using AnimatorControllerPtr = std::shared_ptr<const AnimatorController>;

// In an asset: the controller's resource name, an inline controller object, or null.
template <>
struct FieldCodec<AnimatorControllerPtr> {
    static bool Validate(const nlohmann::json& v, ValidateContext& ctx);
    static void Apply(const nlohmann::json& v, AnimatorControllerPtr& out, ApplyContext&);
};

}  // namespace engine
