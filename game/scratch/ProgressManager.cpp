/*
 * Averages the cleaned shares of several scratch layers for the HUD progress bar. Start subscribes
 * to each layer's surface, and a report from one of them makes the manager compute the whole
 * average again from the controllers.
 */
#include "game/scratch/ProgressManager.h"

#include "engine/assets/field_codec.h"
#include "engine/core/game_object.h"
#include "engine/scratch/scratch_surface.h"
#include "game/scratch/HudProgress.h"
#include "game/scratch/ScratchController.h"

void ProgressManager::Start() {
    // The controllers subscribed when they became active, before this start: by the time
    // this handler runs, each has taken in the newest value.
    for (const auto& controller : controllers) {
        ScratchController* c = controller.Get();
        if (!c) continue;
        if (auto* surface = c->gameObject().GetComponent<engine::ScratchSurface>())
            subscriptions_.push_back(
                surface->onProgress.Subscribe([this](float p) { ProgressOnOnProgress(p); }));
    }
}

void ProgressManager::OnDisable() {
    subscriptions_.clear();
}

// The reported value is ignored: it speaks for one surface, and in Restore mode it is the share
// still unpainted, while updatedPercentage is already a cleaned share.
void ProgressManager::ProgressOnOnProgress(float) {
    UpdateProgressBar();
}

void ProgressManager::UpdateProgressBar() {
    if (controllers.empty()) return;
    float sum = 0;
    for (const auto& controller : controllers)
        if (const ScratchController* c = controller.Get()) sum += c->updatedPercentage;
    // Shares of 1, 0.5 and 0 give 1.5 / 3 = 0.5. The early return above keeps the divisor from
    // being zero.
    SendToHudProgressBar(sum / static_cast<float>(controllers.size()));
}

void ProgressManager::Bind(engine::ClassBuilder<ProgressManager>& c) {
    c.Field("controllers", &ProgressManager::controllers)
        .Method("ProgressOnOnProgress", &ProgressManager::ProgressOnOnProgress)
        .Method("UpdateProgressBar", &ProgressManager::UpdateProgressBar);
}

ENGINE_REGISTER(ProgressManager)
