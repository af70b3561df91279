/*
 * Rebuilds the state of a restored object by replaying its finished steps in list order at each
 * activation. Where several steps name the same object, the last one applied decides whether it
 * shows.
 */
#include "game/presentation/VehicleView.h"

#include "engine/assets/field_codec.h"
#include "engine/core/game_object.h"
#include "engine/prefs/prefs_store.h"
#include "game/base/PrefsKeys.h"

void ViewModal::ManageView() const {
    for (const auto& ref : toEnable)
        if (engine::GameObject* o = ref.Get()) o->SetActive(true);
    if (isMultipleObjects)
        for (const auto& ref : toEnable)
            if (engine::GameObject* o = ref.Get()) o->SetActive(false);
    // Comes last, so an object in both lists ends up hidden.
    for (const auto& ref : toDisable)
        if (engine::GameObject* o = ref.Get()) o->SetActive(false);
}

void ViewModal::Bind(engine::ClassBuilder<ViewModal>& c) {
    c.Field("isMultipleObjects", &ViewModal::isMultipleObjects)
        .Field("_name", &ViewModal::_name)
        .Field("toEnable", &ViewModal::toEnable)
        .Field("toDisable", &ViewModal::toDisable);
}

void VehicleView::OnEnable() {
    // With nothing stored this is 0 and no step is applied.
    taskId = engine::Prefs::GetInt(PrefsKeys::CurrentTaskId, 0);
    ShowModal(taskId);
}

void VehicleView::ShowModal(int current) {
    // Of 4 modals, current 2 applies the first two and current 9 applies all four.
    for (int k = 0; k < static_cast<int>(modals.size()) && k < current; ++k) modals[k].ManageView();
}

void VehicleView::Bind(engine::ClassBuilder<VehicleView>& c) {
    c.Field("modals", &VehicleView::modals).Field("taskId", &VehicleView::taskId);
}

ENGINE_REGISTER(VehicleView)
