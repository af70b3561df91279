/*
 * Steps the registered animators during the Tweens phase, through a hook that lives as long as the
 * service. Animators join with Add and leave with Remove, which may happen even while StepAll
 * runs, as it walks a copy of the list.
 */
#include "engine/animation/animator_system.h"

#include <algorithm>

#include "engine/animation/animator.h"
#include "engine/core/time.h"

namespace engine {

AnimatorSystem::AnimatorSystem(World& world) : world_(world) {
    hook_ = world.AddHook(FramePhase::Tweens, [this] { StepAll(); });
}

AnimatorSystem::~AnimatorSystem() {
    world_.RemoveHook(hook_);
}

void AnimatorSystem::Add(Animator* animator) {
    if (std::find(animators_.begin(), animators_.end(), animator) == animators_.end())
        animators_.push_back(animator);
}

void AnimatorSystem::Remove(Animator* animator) {
    std::erase(animators_, animator);
}

void AnimatorSystem::StepAll() {
    // A track may switch another animator's object off (or on) while this runs.
    snapshot_.assign(animators_.begin(), animators_.end());
    const Clock& clock = world_.clock();
    for (const Ref<Animator>& ref : snapshot_) {
        Animator* animator = ref.Get();
        // An animator removed earlier in this pass is skipped; one added during it waits for the
        // next pass.
        if (!animator ||
            std::find(animators_.begin(), animators_.end(), animator) == animators_.end())
            continue;
        const double dt = animator->useUnscaledTime ? clock.unscaledDeltaTime : clock.deltaTime;
        animator->Step(static_cast<float>(dt));
    }
}

}  // namespace engine
