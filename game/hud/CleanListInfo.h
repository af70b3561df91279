#pragma once

#include "engine/assets/registry.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Button;
}

// One entry of the clean list: tapping it replays stage `stageCount` of level `levelCount`
// in clean-list mode. Only the first tap acts.
class CleanListInfo : public engine::Component {
    ENGINE_COMPONENT(CleanListInfo, "CleanListInfo")

    int stageCount = 0;
    int levelCount = 0;
    engine::Ref<engine::Button> cleanListButton;
    engine::Ref<engine::GameObject> lockPanel;
    bool _onClicked = false;

    void OnEnable() override;
    void OnClickCleanList();
};
