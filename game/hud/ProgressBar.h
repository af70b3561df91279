#pragma once

#include "engine/assets/registry.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/render/sprite.h"

namespace engine {
class Image;
class RectTransform;
}  // namespace engine

// The running task's progress: slides in with the task's icon, fills as the chore goes on and
// shows a tick when full, then slides out.
class ProgressBar : public engine::Component {
    ENGINE_COMPONENT(ProgressBar, "ProgressBar")

    engine::Ref<engine::Image> fillBar;
    engine::Ref<engine::Image> progressIcon;
    engine::Ref<engine::RectTransform> progressHolder;
    engine::Ref<engine::GameObject> tickObject;
    bool isProgressAlligned = false;  // the holder is in its shown position
    bool poppingStart = false;        // a slide-in is running

    // Holder heights of the shown and hidden positions, in canvas units.
    static constexpr float kShownY = -26;
    static constexpr float kHiddenY = 126;

    void UpdateIcon(const engine::SpritePtr& icon);
    void UpdateProgress(float progress);
    float GetProgress() const;
    void PopProgressBar(bool isPopIn);
};
