#pragma once

#include "game/chores/GlassRemoval.h"

// The knock-out-the-pieces chores of every area. What each does differently from the others is
// its row of rules (GlassRemovals.cpp).

namespace Quillmoth::Tidyvale::ModernHouseLawn {
// The cracked window pane: one run for the first four shards, a tap for the rest.
class GlassRemoval : public ::GlassRemoval {
    ENGINE_COMPONENT(GlassRemoval, "Quillmoth::Tidyvale::ModernHouseLawn::GlassRemoval")
    GlassRemoval();
    static const GlassRemovalRules kRules;
};
}  // namespace Quillmoth::Tidyvale::ModernHouseLawn

namespace Quillmoth::Tidyvale::ModernHouseLawn::DoorWindows {
// The front door's pane, all in one run; then the broken strip of the door frame is swapped.
class GlassRemoval : public ::GlassRemoval {
    ENGINE_COMPONENT(GlassRemoval,
                     "Quillmoth::Tidyvale::ModernHouseLawn::DoorWindows::GlassRemoval")
    GlassRemoval();
    static const GlassRemovalRules kRules;
};
}  // namespace Quillmoth::Tidyvale::ModernHouseLawn::DoorWindows

namespace Quillmoth::Tidyvale::ModernHouseBath {
// The bathroom mirror: a tap after the second shard.
class GlassRemoval : public ::GlassRemoval {
    ENGINE_COMPONENT(GlassRemoval, "Quillmoth::Tidyvale::ModernHouseBath::GlassRemoval")
    GlassRemoval();
    static const GlassRemovalRules kRules;
};
}  // namespace Quillmoth::Tidyvale::ModernHouseBath

namespace Quillmoth::Tidyvale::LivingRoom {
// The broken bricks of the wall, one tap a brick; the new wall section is the "pane".
class BricksRemoval : public ::GlassRemoval {
    ENGINE_COMPONENT(BricksRemoval, "Quillmoth::Tidyvale::LivingRoom::BricksRemoval")
    BricksRemoval();
    static const GlassRemovalRules kRules;
};
}  // namespace Quillmoth::Tidyvale::LivingRoom
