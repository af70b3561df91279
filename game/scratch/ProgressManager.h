#pragma once

#include <utility>
#include <vector>

#include "engine/assets/registry.h"
#include "engine/core/component.h"
#include "engine/core/listeners.h"
#include "engine/core/object.h"

namespace engine {
class ScratchSurface;
}
class ScratchController;

// For a chore with several dirt layers: the HUD progress bar shows the average of their
// cleaned shares. It listens to the layers from its first start on and stops for good the
// first time it goes inactive.
class ProgressManager : public engine::Component {
    ENGINE_COMPONENT(ProgressManager, "ProgressManager")

    std::vector<engine::Ref<ScratchController>> controllers;

    void Start() override;
    void OnDisable() override;

    void ProgressOnOnProgress(float progress);
    void UpdateProgressBar();

  private:
    std::vector<engine::Subscription> subscriptions_;
};
