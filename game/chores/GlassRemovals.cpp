/*
 * Gives four removal chores their rules and registers them with the engine. The constructors hand
 * a constant row to the shared ::GlassRemoval base, so a change to a chore's pacing is a change to
 * its row, not to code here. Bind publishes the common members through BindShared, and the door
 * chore adds its wood piece members on top.
 */
#include "game/chores/GlassRemovals.h"

#include "engine/assets/field_codec.h"
#include "engine/audio/audio_clip_codec.h"
#include "engine/core/game_object.h"

using Rules = GlassRemovalRules;

// The family at a glance: one row per chore, only what differs from the defaults (every piece
// in one run, done when the new pane has settled).
namespace Quillmoth::Tidyvale::ModernHouseLawn {
// Pieces count from 0, so 3 is the fourth shard: the run stops after it and waits for a tap.
const Rules GlassRemoval::kRules{.pauseAfterPiece = 3};
}
namespace Quillmoth::Tidyvale::ModernHouseLawn::DoorWindows {
const Rules GlassRemoval::kRules{.swapsWoodPiece = true};
}
namespace Quillmoth::Tidyvale::ModernHouseBath {
const Rules GlassRemoval::kRules{.pauseAfterPiece = 1};
}
namespace Quillmoth::Tidyvale::LivingRoom {
const Rules BricksRemoval::kRules{.pauseAfterEveryPiece = true};
}

namespace Quillmoth::Tidyvale::ModernHouseLawn {
// Inside its own scope plain GlassRemoval means this class, so the base needs the leading colons.
GlassRemoval::GlassRemoval() : ::GlassRemoval(kRules) {}
void GlassRemoval::Bind(engine::ClassBuilder<GlassRemoval>& c) {
    BindShared(c);
}
}  // namespace Quillmoth::Tidyvale::ModernHouseLawn

namespace Quillmoth::Tidyvale::ModernHouseLawn::DoorWindows {
GlassRemoval::GlassRemoval() : ::GlassRemoval(kRules) {}
void GlassRemoval::Bind(engine::ClassBuilder<GlassRemoval>& c) {
    BindShared(c);
    // The wood members sit in the shared base but are bound only here, beside the one row that
    // sets swapsWoodPiece.
    c.Field("brokenWoodPiece", &::GlassRemoval::brokenWoodPiece)
        .Field("newWoodPiece", &::GlassRemoval::newWoodPiece)
        .Method("RemoveWoodPiece", &::GlassRemoval::RemoveWoodPiece);
}
}  // namespace Quillmoth::Tidyvale::ModernHouseLawn::DoorWindows

namespace Quillmoth::Tidyvale::ModernHouseBath {
GlassRemoval::GlassRemoval() : ::GlassRemoval(kRules) {}
void GlassRemoval::Bind(engine::ClassBuilder<GlassRemoval>& c) {
    BindShared(c);
}
}  // namespace Quillmoth::Tidyvale::ModernHouseBath

namespace Quillmoth::Tidyvale::LivingRoom {
BricksRemoval::BricksRemoval() : ::GlassRemoval(kRules) {}
void BricksRemoval::Bind(engine::ClassBuilder<BricksRemoval>& c) {
    BindShared(c);
}
}  // namespace Quillmoth::Tidyvale::LivingRoom

ENGINE_REGISTER(Quillmoth::Tidyvale::ModernHouseLawn::GlassRemoval)
ENGINE_REGISTER(Quillmoth::Tidyvale::ModernHouseLawn::DoorWindows::GlassRemoval)
ENGINE_REGISTER(Quillmoth::Tidyvale::ModernHouseBath::GlassRemoval)
ENGINE_REGISTER(Quillmoth::Tidyvale::LivingRoom::BricksRemoval)
