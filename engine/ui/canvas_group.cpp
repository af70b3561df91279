/*
 * Works out the alpha and the two switches that canvas groups impose on an object. Combine folds
 * in the groups of one object, which the canvas walk uses node by node on its way down; EffectOn
 * climbs the parents and folds the whole chain for a single object.
 */
#include "engine/ui/canvas_group.h"

#include <vector>

#include "engine/core/transform.h"

namespace engine {

CanvasGroup::Effect CanvasGroup::Combine(const GameObject& object, Effect inherited) {
    for (const auto& component : object.components()) {
        auto* group = ComponentCast<CanvasGroup>(component.get());
        if (!group || !group->enabled()) continue;
        // Also drops what earlier groups on this same object gave, so component order counts.
        if (group->ignoreParentGroups) inherited = {};
        inherited.alpha *= group->alpha;
        inherited.interactable = inherited.interactable && group->interactable;
        inherited.blocksRaycasts = inherited.blocksRaycasts && group->blocksRaycasts;
    }
    return inherited;
}

CanvasGroup::Effect CanvasGroup::EffectOn(const GameObject& object) {
    std::vector<const GameObject*> chain;
    for (const Transform* t = &object.transform(); t; t = t->parent())
        chain.push_back(&t->gameObject());
    Effect effect;
    // The chain was gathered from the object upwards, so it is folded backwards: a group that
    // ignores its parents must find them already in effect.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) effect = Combine(**it, effect);
    return effect;
}

void CanvasGroup::Bind(ClassBuilder<CanvasGroup>& c) {
    c.Field("alpha", &CanvasGroup::alpha)
        .Field("interactable", &CanvasGroup::interactable)
        .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
        .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups)
        .Method("alpha", &CanvasGroup::SetAlpha)
        .Method("interactable", &CanvasGroup::SetInteractable)
        .Method("blocksRaycasts", &CanvasGroup::SetBlocksRaycasts);
}

}  // namespace engine

ENGINE_REGISTER(engine::CanvasGroup)
