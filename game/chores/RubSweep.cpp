#include "game/chores/RubSweep.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/game_object.h"
#include "game/scratch/ScratchController.h"

namespace {
// A finger's sweep over the dirt, in world units: how far one stroke goes at most and at
// least, and how fast.
constexpr float kRubSweepMax = 6.0f;
constexpr float kRubSweepMin = 0.5f;
constexpr float kRubSweepSpeed = 24.0f;
}  // namespace

bool RubSweep(const ScratchController& layer, const std::string& verb, Task::PlayHint& hint) {
    engine::Vec3 point;
    if (!layer.NextRubPoint(point)) return false;
    engine::Vec3 rowEnd = point;
    layer.NextRubPoint(point, &rowEnd);
    const float length = std::clamp(rowEnd.x - point.x, kRubSweepMin, kRubSweepMax);
    const engine::Vec3 end{point.x + length, point.y, point.z};
    const std::string name = layer.gameObject().name();
    hint = Task::PlayHint::Stroke({point, end}, length / kRubSweepSpeed, verb + " " + name);
    hint.staysDown = true;
    char share[16];
    std::snprintf(share, sizeof share, "%.3f", layer.GetProgress());
    hint.progress = name + ":" + share;
    return true;
}
