#pragma once

#include <string>

#include "engine/core/world.h"

class Stage;

namespace app {

// The stage being played, or null (splash, menu, or between two stages).
Stage* RunningStage(engine::World& world);

// The running stage's object name ("L0_S01_Gate"), or the active scene's ("scenes/Menu")
// when no stage runs.
std::string RunningStageName(engine::World& world);

}  // namespace app
