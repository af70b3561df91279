/*
 * Ties a component to its game object: whether it counts as active, when its enable and disable
 * hooks run, and which routines it owns. The routines run in the world's scheduler; the component
 * keeps their handles so that it can stop them.
 */
#include "engine/core/component.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {

Component::~Component() = default;

Transform& Component::transform() const {
    return gameObject_->transform();
}
World& Component::world() const {
    return gameObject_->world();
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && gameObject_ && gameObject_->activeInHierarchy();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Comes before the early return below, so the world is told even when no hook will run.
    if (gameObject_) gameObject_->world().NoteStateChange();
    if (!gameObject_ || !gameObject_->activeInHierarchy() || !awoken_) return;
    if (enabled && !enabledCallbackDone_) {
        // The flag changes before the hook is called, so an OnEnable that disables its own
        // component gets its OnDisable at once, and the two hooks stay paired.
        enabledCallbackDone_ = true;
        OnEnable();
    } else if (!enabled && enabledCallbackDone_) {
        enabledCallbackDone_ = false;
        OnDisable();
    }
}

RoutineHandle Component::StartRoutine(Routine routine) {
    if (!gameObject_ || !gameObject_->activeInHierarchy()) {
        Log::Warning("Routine not started: object '" + (gameObject_ ? gameObject_->name() : "") +
                     "' is inactive");
        return {};
    }
    RoutineHandle handle = world().routines().Start(*this, std::move(routine));
    if (handle) {
        // Handles of finished routines are dropped at each start, which keeps the list from
        // growing over a long run.
        std::erase_if(routines_,
                      [this](RoutineHandle h) { return !world().routines().IsRunning(h); });
        routines_.push_back(handle);
    }
    return handle;
}

void Component::StopRoutine(RoutineHandle handle) {
    if (!handle || !gameObject_) return;
    auto it = std::find(routines_.begin(), routines_.end(), handle);
    if (it == routines_.end()) return;  // not ours: a component stops only its own routines
    routines_.erase(it);
    world().routines().Stop(handle);
}

void Component::StopAllRoutines() {
    if (!gameObject_ || routines_.empty()) return;
    // The handles move to a local list first, so the loop is not disturbed if stopping one changes
    // routines_.
    auto handles = std::move(routines_);
    routines_.clear();
    for (RoutineHandle h : handles) world().routines().Stop(h);
}

}  // namespace engine
