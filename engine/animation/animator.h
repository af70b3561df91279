#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/animator_controller.h"
#include "engine/assets/registry.h"
#include "engine/core/component.h"

namespace engine {

// What the animator is playing on a layer (there is one layer, 0).
struct AnimatorStateInfo {
    std::string name;
    float length = 0;          // seconds of one pass at the state's speed
    float normalizedTime = 0;  // passes so far: 0.5 halfway through the first, 1.25 into the second
    bool loop = false;

    bool IsName(std::string_view state) const { return name == state; }
};

// Plays the states of a controller on its object and the children named by the tracks. When
// it becomes active it starts over in the default state. It moves its objects once a frame
// after the routines, the same frame a state is entered (at the state's start), so a state
// played from Update shows at once.
//
//   animator->Play("Scrapper");
//   float seconds = animator->GetCurrentAnimatorStateInfo(0).length;
//   animator->SetTrigger("land");  // takes a transition from the current state, if one waits on it
class Animator : public Component {
    ENGINE_COMPONENT(Animator, "Animator")

    AnimatorControllerPtr controller;  // "animations/<name>", or inline in the asset
    float speed = 1;
    bool useUnscaledTime = false;

    // Enters a state now at a normalised time; an unknown name is logged and changes nothing.
    void Play(const std::string& stateName, float normalizedTime = 0);
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;

    const AnimatorController* runtimeAnimatorController() const { return controller.get(); }
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer = 0) const;
    const std::string& currentStateName() const;  // empty with no controller
    float normalizedTime() const;
    bool HasState(std::string_view stateName) const;

    // One frame of the given seconds: time runs, transitions are taken, the pose is set.
    void Step(float seconds);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    void Enter(const AnimatorState& state, float time);
    bool TakeTransition();
    void ApplyPose();
    void Report(const void* key, const std::string& message);

    const AnimatorState* state_ = nullptr;
    const AnimatorController* enteredWith_ = nullptr;  // the controller state_ belongs to
    float time_ = 0;                                   // seconds into the state, at its speed
    bool fresh_ = false;  // entered since the last step: show its first pose without moving on
    std::map<std::string, bool, std::less<>> triggers_;
    std::map<std::string, bool, std::less<>> bools_;
    std::vector<const void*> reported_;  // tracks and names already complained about
};

}  // namespace engine
