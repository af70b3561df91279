#pragma once

#include "engine/assets/registry.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class ScrollRect;
class Transform;
}  // namespace engine

// The clean-list panel: the scrollable list of every stage of every level, which the player
// can replay once the last level is done. It pops in and out from the HUD; while it is open it
// keeps the list's scroll position when an entry is tapped, and shows that position again the
// next time it is made.
class CleanListHandler : public engine::Component {
    ENGINE_COMPONENT(CleanListHandler, "CleanListHandler")

    engine::Ref<engine::GameObject> parentCleanList;  // the part that pops
    engine::Ref<engine::ScrollRect> scrollRect;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    void SaveScrollPosition();
    void CloseCleanList();
    void PlayClickSound();
};
