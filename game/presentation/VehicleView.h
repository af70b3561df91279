#pragma once

#include <string>
#include <vector>

#include "engine/assets/registry.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

// One step of a thing's restoration as objects to show and hide (the mud gone, the shine on,
// the new parts fitted). `isMultipleObjects` marks a step whose objects only pass through:
// they are switched on and straight off again, as a later step covers them.
struct ViewModal {
    ENGINE_STRUCT(ViewModal, "ViewModal")

    bool isMultipleObjects = false;
    std::string _name;
    std::vector<engine::Ref<engine::GameObject>> toEnable;
    std::vector<engine::Ref<engine::GameObject>> toDisable;

    void ManageView() const;
};

// The lawn vehicle as far as the player has restored it: whenever it becomes active it reads
// the stored vehicle progress (the number of its chores done) and applies the steps done so
// far, in order, so an overview shows it washed, shined and with its new parts.
class VehicleView : public engine::Component {
    ENGINE_COMPONENT(VehicleView, "VehicleView")

    std::vector<ViewModal> modals;
    int taskId = 0;  // the stored progress read at activation

    void OnEnable() override;
    void ShowModal(int current);
};
