#pragma once

#include "game/chores/PaintJob.h"

// The three paint jobs of the house level. What each does differently is its row of rules
// (PaintJobs.cpp).
namespace Quillmoth::Tidyvale::ModernHouseLawn {
// The side wall: newspaper over the surroundings, colours offered afterwards.
class PaintJobWall : public PaintJob {
    ENGINE_COMPONENT(PaintJobWall, "Quillmoth::Tidyvale::ModernHouseLawn::PaintJobWall")
    PaintJobWall();
    static const PaintJobRules kRules;
};

// The front door: swatches pick the colour, a new knob is fitted at the end.
class PaintJobFrontDoor : public PaintJob {
    ENGINE_COMPONENT(PaintJobFrontDoor, "Quillmoth::Tidyvale::ModernHouseLawn::PaintJobFrontDoor")
    PaintJobFrontDoor();
    static const PaintJobRules kRules;
};

// The lawn vehicle's body: as the wall, reporting itself done as soon as it is painted.
class PaintJobVehicle : public PaintJob {
    ENGINE_COMPONENT(PaintJobVehicle, "Quillmoth::Tidyvale::ModernHouseLawn::PaintJobVehicle")
    PaintJobVehicle();
    static const PaintJobRules kRules;
};
}  // namespace Quillmoth::Tidyvale::ModernHouseLawn
