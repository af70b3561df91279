#pragma once

#include "game/chores/ScratchChore.h"

// The rub-until-clean chores of every area. What each does differently from the others is
// its row of rules (ScratchChores.cpp); the two-part gate mud has a header of its own.

namespace Quillmoth::Tidyvale::LivingRoom {
// The sponge over the fireplace soot: the tool comes from the left and the chore returns to
// the room's overview when it is done.
class ScratchActivityHandler : public ScratchChore {
    ENGINE_COMPONENT(ScratchActivityHandler,
                     "Quillmoth::Tidyvale::LivingRoom::ScratchActivityHandler")
    ScratchActivityHandler();
    static const ScratchChoreRules kRules;
};
}  // namespace Quillmoth::Tidyvale::LivingRoom

namespace Quillmoth::Tidyvale::ModernHouseLawn {
// Mud off the path slabs; a wooden planter appears a second after.
class PathwayMudRemoval : public ScratchChore {
    ENGINE_COMPONENT(PathwayMudRemoval, "Quillmoth::Tidyvale::ModernHouseLawn::PathwayMudRemoval")
    engine::Ref<engine::GameObject> woodTree;
    PathwayMudRemoval();
    void SetMudPart(int partID) override;
    static const ScratchChoreRules kRules;
};

// Mud off the gate's bottom rail; the gun is sent away by the scene afterwards.
class GateMudRemoval : public ScratchChore {
    ENGINE_COMPONENT(GateMudRemoval, "Quillmoth::Tidyvale::ModernHouseLawn::GateMudRemoval")
    GateMudRemoval();
    static const ScratchChoreRules kRules;
};

// Moss off the gate posts. The chore never releases the gun's lock: the scene does.
class GateMossRemoval : public ScratchChore {
    ENGINE_COMPONENT(GateMossRemoval, "Quillmoth::Tidyvale::ModernHouseLawn::GateMossRemoval")
    GateMossRemoval();
    static const ScratchChoreRules kRules;
};

// Mud off the house level's parts (the lawn vehicle's body and the like).
class MudRemoval : public ScratchChore {
    ENGINE_COMPONENT(MudRemoval, "Quillmoth::Tidyvale::ModernHouseLawn::MudRemoval")
    MudRemoval();
    static const ScratchChoreRules kRules;
};
}  // namespace Quillmoth::Tidyvale::ModernHouseLawn

namespace Quillmoth::Tidyvale::ModernHouseBath {
// The mud film on the bath tub.
class MudRemoval : public ScratchChore {
    ENGINE_COMPONENT(MudRemoval, "Quillmoth::Tidyvale::ModernHouseBath::MudRemoval")
    MudRemoval();
    static const ScratchChoreRules kRules;
};
}  // namespace Quillmoth::Tidyvale::ModernHouseBath

// Moss off the fountain rim; a finger over the HUD leaves the gun where it is.
class MossRemoval : public ScratchChore {
    ENGINE_COMPONENT(MossRemoval, "MossRemoval")
    MossRemoval();
    static const ScratchChoreRules kRules;
};

// Moss scraped off the fountain stones.
class MossScrapping : public ScratchChore {
    ENGINE_COMPONENT(MossScrapping, "MossScrapping")
    MossScrapping();
    static const ScratchChoreRules kRules;
};
