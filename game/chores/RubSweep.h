#pragma once

#include <string>

#include "game/flow/Task.h"

class ScratchController;

// A finger's sweep over a layer still to be rubbed (or painted): from the layer's next spot
// along its row, the finger staying down to sweep on along the next row, as a player sweeps a
// water jet or a spray. Its progress names the layer and its share, so the bot sees it move.
// False (and `hint` untouched) when the layer has nothing left.
bool RubSweep(const ScratchController& layer, const std::string& verb, Task::PlayHint& hint);
