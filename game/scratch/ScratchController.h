#pragma once

#include "engine/assets/registry.h"
#include "engine/assets/scene_event.h"
#include "engine/core/component.h"
#include "engine/core/listeners.h"
#include "engine/core/object.h"
#include "engine/math/vec.h"

namespace engine {
class ScratchSurface;
class SpriteRenderer;
}  // namespace engine

// Watches one dirt layer and decides when it is clean: at a threshold (the game-wide share
// plus this layer's corrections) or only when every speck is gone. While the player rubs it
// gives a tool sound and a haptic tick now and then, and fills its slice of the HUD progress
// bar. Once clean it fades what is left of the layer and, a second later, raises
// onScratchComplete, which the stage binds to the chore's completion method; or it shows a
// panel and waits for Complete().
class ScratchController : public engine::Component {
    ENGINE_COMPONENT(ScratchController, "ScratchController")

    engine::Ref<engine::ScratchSurface> surface;
    engine::SceneEvent onScratchComplete;
    bool isAutoComplete = true;
    bool isAutoProgress = true;
    bool isPercentage = false;
    bool isCheckMobile = false;
    float percentageOffsetMobile = 0;
    float percentageOffset = 0;
    engine::Ref<engine::GameObject> uiObject;
    float maxPercent = 1;
    float startingPercent = 0;
    // Restore mode: the finished picture faded in when the layer is done.
    engine::Ref<engine::SpriteRenderer> otherSprite;
    // Erase mode: a second layer faded out together with this one.
    engine::Ref<engine::ScratchSurface> otherSurface;
    bool isHaptic = false;
    // A light haptic tick each time the cleaned share passes another tenth, so the finger
    // feels the dirt giving way (off on low-end devices, like isHaptic).
    bool isTenthHaptic = true;
    engine::Ref<engine::GameObject> toolAudio;  // plays the tool's sound when activated
    float callInterval = 0.75f;

    // Run-time state.
    bool isComplete = false;  // once set, later progress is ignored
    float lastUpdateTime = 0;
    float percentage = 0;  // the threshold in force
    float timeSinceLastCall = 0;
    float updatedPercentage = 0;  // the cleaned share

    void OnEnable() override;
    void OnDisable() override;

    void ProgressOnOnCompleted(float progress);
    void OnThresholdCrossed();
    void InvokeComplete();
    // The continue action of the panel shown instead of finishing by itself.
    void Complete();

    float GetProgress() const { return updatedPercentage; }
    bool IsCompleted() const;
    static bool IsTablet();
    // At most 4096 MB of memory: cheaper surfaces, slower feedback, no haptics.
    static bool IsLowEndDevice();

    // A world point of the layer that still needs rubbing, for a chore's play hint; false
    // once the layer counts as clean or when there is no surface.
    bool NextRubPoint(engine::Vec3& world, engine::Vec3* rowEnd = nullptr) const;

    static constexpr int kLowEndMemoryMB = 4096;

  private:
    void FinishVisually();

    // The tick for each tenth of the cleaned share.
    void TickTenths();

    engine::Subscription progressSubscription_;
    int tenthsTicked_ = 0;
};
