/*
 * Plays a controller's states and writes the current clip's tracks onto the object and its
 * children. Step drives it: it makes sure a state is entered, moves time_ on, lets TakeTransition
 * or the state's next switch states through Enter, and ends in ApplyPose. Play, SetTrigger and
 * SetBool just change the state or the parameters, so nothing moves until the next Step. state_
 * points into the controller noted in enteredWith_, and that must still match the current
 * controller before state_ is followed.
 */
#include "engine/animation/animator.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/animator_system.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/sprite_renderer.h"

namespace engine {

namespace {
// A chain of states of no length (or a transition loop) cannot hold up the frame.
constexpr int kMaxSwitchesPerStep = 8;
}  // namespace

// Triggers and bools are cleared as well, so values set while it was off are lost. With no
// controller, or no default state in it, state_ stays null and Step looks again.
void Animator::OnEnable() {
    world().Service<AnimatorSystem>().Add(this);
    // Coming back on, it starts over like a fresh one.
    state_ = nullptr;
    triggers_.clear();
    bools_.clear();
    if (controller)
        if (const AnimatorState* start = controller->FindState(controller->defaultState()))
            Enter(*start, 0);
}

void Animator::OnDisable() {
    if (auto* system = world().FindService<AnimatorSystem>()) system->Remove(this);
}

// OnEnable handed the system this pointer, so it has to be taken back before the object goes.
void Animator::OnDestroy() {
    OnDisable();
}

// Each key is logged once per animator; a track without a target would otherwise warn on every
// step. Callers pass the track's address as the key.
void Animator::Report(const void* key, const std::string& message) {
    if (std::find(reported_.begin(), reported_.end(), key) != reported_.end()) return;
    reported_.push_back(key);
    Log::Warning("Animator on '" + gameObject().name() + "': " + message);
}

void Animator::Enter(const AnimatorState& state, float time) {
    state_ = &state;
    enteredWith_ = controller.get();
    time_ = time;
    fresh_ = true;
}

void Animator::Play(const std::string& stateName, float normalizedTime) {
    if (!controller) {
        Log::Warning("Animator on '" + gameObject().name() + "' has no controller; cannot play '" +
                     stateName + "'");
        return;
    }
    const AnimatorState* state = controller->FindState(stateName);
    if (!state) {
        Log::Warning("Animator on '" + gameObject().name() + "': no state named '" + stateName +
                     "'");
        return;
    }
    // Played at 0.5, a state 2 seconds long starts at 1 second. A state of no length starts at 0
    // whatever is asked.
    Enter(*state, normalizedTime * state->length());
}

void Animator::SetTrigger(const std::string& name) {
    triggers_[name] = true;
}
void Animator::ResetTrigger(const std::string& name) {
    triggers_[name] = false;
}
void Animator::SetBool(const std::string& name, bool value) {
    bools_[name] = value;
}

bool Animator::GetBool(const std::string& name) const {
    auto it = bools_.find(name);
    return it != bools_.end() && it->second;
}

bool Animator::HasState(std::string_view stateName) const {
    return controller && controller->FindState(stateName);
}

const std::string& Animator::currentStateName() const {
    static const std::string none;
    // After a swap of controller, state_ still points into the old one, which may be gone. The
    // name is empty until Step has entered a state of the new one.
    return state_ && enteredWith_ == controller.get() ? state_->name : none;
}

float Animator::normalizedTime() const {
    if (!state_ || enteredWith_ != controller.get()) return 0;
    const float length = state_->length();
    // A state of no length counts as one finished pass, so a transition with an exitTime of 1 or
    // less can leave it at once.
    return length > 0 ? time_ / length : 1;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int) const {
    AnimatorStateInfo info;
    if (!state_ || enteredWith_ != controller.get()) return info;
    info.name = state_->name;
    info.length = state_->length();
    info.normalizedTime = normalizedTime();
    info.loop = state_->loop;
    return info;
}

// Transitions are tried in the controller's order and the first that fits wins, so their order in
// the asset is their priority. A negative exitTime means there is no time to wait for.
bool Animator::TakeTransition() {
    const float t = normalizedTime();
    for (const AnimatorTransition& tr : controller->transitions()) {
        if (!tr.from.empty() && tr.from != state_->name) continue;
        if (tr.from.empty() && tr.to == state_->name) continue;  // "any" does not restart itself
        if (tr.exitTime >= 0 && t < tr.exitTime) continue;
        // With no conditions this is true, which lets a transition with just an exitTime through.
        // A bool that was never set reads as false and meets a condition that wants false.
        const bool met = std::all_of(tr.conditions.begin(), tr.conditions.end(),
                                     [this](const AnimatorCondition& c) {
                                         if (c.kind == AnimatorCondition::Kind::Bool)
                                             return GetBool(c.parameter) == c.value;
                                         auto it = triggers_.find(c.parameter);
                                         return it != triggers_.end() && it->second;
                                     });
        if (!met) continue;
        // Triggers are used up only when all the conditions hold. If the trigger is set but the
        // bool is wrong, the trigger stays set for a later step.
        for (const AnimatorCondition& c : tr.conditions)
            if (c.kind == AnimatorCondition::Kind::Trigger) triggers_[c.parameter] = false;
        if (const AnimatorState* to = controller->FindState(tr.to)) {
            Enter(*to, 0);
            return true;
        }
    }
    return false;
}

void Animator::Step(float seconds) {
    if (!controller) return;
    if (!state_ || enteredWith_ != controller.get()) {
        // The controller was swapped from code: start over in its default state.
        const AnimatorState* start = controller->FindState(controller->defaultState());
        if (!start) return;
        Enter(*start, 0);
    }
    if (!fresh_) time_ += seconds * speed;
    fresh_ = false;
    for (int i = 0; i < kMaxSwitchesPerStep; ++i) {
        if (TakeTransition()) {
            // Enter marks the state fresh, but its pose is shown in this same step. Left set, the
            // flag would hold the next step back by a frame.
            fresh_ = false;
            continue;
        }
        const float length = state_->length();
        if (!state_->loop && !state_->next.empty() && time_ >= length) {
            // The overshoot goes to the next state so that chained states keep time: at 0.6
            // seconds into a state 0.5 long, the next one starts at 0.1.
            const float carry = time_ - length;
            if (const AnimatorState* next = controller->FindState(state_->next)) {
                Enter(*next, carry);
                fresh_ = false;
                continue;
            }
        }
        break;
    }
    ApplyPose();
}

void Animator::ApplyPose() {
    const AnimationClip* clip = state_->clip.get();
    if (!clip) return;
    // A state's clip runs at the state's speed; its own time is the state time times that.
    float clipTime = time_ * std::fabs(state_->speed);
    if (clip->length > 0) {
        if (state_->loop)
            clipTime = std::fmod(clipTime, clip->length);
        else
            clipTime = std::min(clipTime, clip->length);
    }
    // Backwards play mirrors the time after it was wrapped or clamped. With a looping clip of 1
    // second at speed -2, a state time of 0.6 gives 1.2, wraps to 0.2 and samples at 0.8.
    if (state_->speed < 0) clipTime = clip->length - clipTime;
    for (const AnimationTrack& track : clip->tracks) {
        Transform* target = track.path.empty() ? &transform() : transform().Find(track.path);
        if (!target) {
            Report(&track, "clip '" + clip->name + "' animates '" + track.path +
                               "', which is not below it");
            continue;
        }
        float v[4] = {0, 0, 0, 0};
        SpritePtr sprite;
        track.Sample(clipTime, v, &sprite);
        switch (track.property) {
            case AnimatedProperty::LocalPosition: {
                // Keys of two numbers keep the z the object has now, so a flat movement does not
                // disturb its depth.
                const float z = track.width == 3 ? v[2] : target->localPosition().z;
                target->SetLocalPosition({v[0], v[1], z});
                break;
            }
            case AnimatedProperty::LocalScale: {
                const float z = track.width == 3 ? v[2] : target->localScale().z;
                target->SetLocalScale({v[0], v[1], z});
                break;
            }
            case AnimatedProperty::LocalRotation: {
                const Vec3 e = target->localEulerAngles();
                target->SetLocalEulerAngles({e.x, e.y, v[0]});
                break;
            }
            case AnimatedProperty::LocalEulerAngles:
                target->SetLocalEulerAngles({v[0], v[1], v[2]});
                break;
            case AnimatedProperty::Active:
                target->gameObject().SetActive(v[0] >= 0.5f);
                break;
            case AnimatedProperty::Sprite:
            case AnimatedProperty::Color: {
                auto* renderer = target->gameObject().GetComponent<SpriteRenderer>();
                if (!renderer) {
                    Report(&track, "clip '" + clip->name + "' needs a SpriteRenderer on '" +
                                       target->gameObject().name() + "'");
                    break;
                }
                if (track.property == AnimatedProperty::Sprite)
                    renderer->sprite = sprite;
                else
                    renderer->color = {v[0], v[1], v[2], v[3]};
                break;
            }
        }
        // A track may have switched this animator's own object off.
        if (!isActiveAndEnabled()) return;
    }
}

void Animator::Bind(ClassBuilder<Animator>& c) {
    c.Field("controller", &Animator::controller)
        .Field("speed", &Animator::speed)
        .Field("useUnscaledTime", &Animator::useUnscaledTime)
        .Method("Play", ArgKind::String, [](Animator& a, const MethodArg& arg) { a.Play(arg.s); })
        .Method("SetTrigger", ArgKind::String,
                [](Animator& a, const MethodArg& arg) { a.SetTrigger(arg.s); })
        .Method("ResetTrigger", ArgKind::String,
                [](Animator& a, const MethodArg& arg) { a.ResetTrigger(arg.s); });
}

}  // namespace engine

ENGINE_REGISTER(engine::Animator)
