#pragma once

#include "game/chores/ScratchChore.h"

// Cutters driven over overgrowth: the grass cutter over the pathway's weed strips and the
// shears over the creeper on the fence. They play as every rub-until-clean chore does (the
// cutter slides in from the left, follows the finger, throws clippings while it is held);
// their rows of rules are in CutterChores.cpp, and each keeps its own ending.

// The grass cutter over several weed strips: done once every strip is cut, whatever order
// their controllers report in.
class PathwayGrassCut : public ScratchChore {
    ENGINE_COMPONENT(PathwayGrassCut, "PathwayGrassCut")
    int scratchCounter = 0;  // strips cut so far

    static const ScratchChoreRules kRules;
    PathwayGrassCut();
    void StartTask(Stage* stage) override;
    // Bound to each strip's completion: counts the strips that are cut and still showing,
    // puts them away, and ends the chore when all are cut. Does nothing after the end.
    void Complete();
};

namespace Quillmoth::Gearloft::BusLevel {
// The shears over the creeper on the fence. The chore returns to the area's overview when it
// moves on; the scene stores the fence's plain look through UpdateFence().
class ShrubsCutting : public ScratchChore {
    ENGINE_COMPONENT(ShrubsCutting, "Quillmoth::Gearloft::BusLevel::ShrubsCutting")
    static const ScratchChoreRules kRules;
    ShrubsCutting();
    void SetMudPart(int partID) override;
    // The fence of level 0 shows its plain restored look (choice 0) from now on.
    void UpdateFence();
};
}  // namespace Quillmoth::Gearloft::BusLevel
