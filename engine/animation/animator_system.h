#pragma once

#include <vector>

#include "engine/core/object.h"
#include "engine/core/world.h"

namespace engine {

class Animator;

// Steps every active animator once a frame, after the routines (with the tweens), so the
// poses they set are what LateUpdate and the renderer see.
class AnimatorSystem : public WorldService {
  public:
    explicit AnimatorSystem(World& world);
    ~AnimatorSystem() override;

    void Add(Animator* animator);
    void Remove(Animator* animator);
    void StepAll();
    size_t count() const { return animators_.size(); }

  private:
    World& world_;
    int hook_ = 0;
    std::vector<Animator*> animators_;
    std::vector<Ref<Animator>> snapshot_;  // kept for its capacity
};

}  // namespace engine
