#pragma once

#include "engine/assets/registry.h"

namespace engine {

// Fades and switches a whole subtree of UI: alpha multiplies into everything drawn below
// it, interactable false makes the buttons below ignore the pointer (they still catch it),
// and blocksRaycasts false lets the pointer pass through the subtree to whatever lies
// behind, as if it were not there. Nested groups combine (alphas multiply, either switch
// off wins) unless a group ignores the groups above it.
class CanvasGroup : public Component {
    ENGINE_COMPONENT(CanvasGroup, "CanvasGroup")

    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    void SetAlpha(float a) { alpha = a; }
    void SetInteractable(bool on) { interactable = on; }
    void SetBlocksRaycasts(bool on) { blocksRaycasts = on; }

    // What the enabled groups on and above the object allow, combined.
    struct Effect {
        float alpha = 1;
        bool interactable = true;
        bool blocksRaycasts = true;
    };
    static Effect EffectOn(const GameObject& object);
    // Folds one object's own groups into what it inherits.
    static Effect Combine(const GameObject& object, Effect inherited);
};

}  // namespace engine
