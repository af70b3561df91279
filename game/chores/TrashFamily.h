#pragma once

#include "game/chores/TrashChore.h"
#include "game/chores/TrashHeap.h"

// The tappable heaps and the chores that own them, in every area. What each does differently
// from the others is its row of rules (TrashFamily.cpp).

// A single rubbish bag or bottle: its own sprite goes, no pieces. The scene sets isStarted.
class Trash : public TrashHeap {
    ENGINE_COMPONENT(Trash, "Trash")
    Trash();
    static const TrashHeapRules kRules;
};

namespace Quillmoth::Tidyvale::LivingRoom {
class Trash : public TrashHeap {
    ENGINE_COMPONENT(Trash, "Quillmoth::Tidyvale::LivingRoom::Trash")
    Trash();
    static const TrashHeapRules kRules;
};
// Old things go, new ones drop into their places.
class ItemGroup : public TrashHeap {
    ENGINE_COMPONENT(ItemGroup, "Quillmoth::Tidyvale::LivingRoom::ItemGroup")
    ItemGroup();
    static const TrashHeapRules kRules;
};
class TrashRemoval : public TrashChore {
    ENGINE_COMPONENT(TrashRemoval, "Quillmoth::Tidyvale::LivingRoom::TrashRemoval")
    TrashRemoval();
    static const TrashChoreRules kRules;
};
class ItemPlaceRemoval : public TrashChore {
    ENGINE_COMPONENT(ItemPlaceRemoval, "Quillmoth::Tidyvale::LivingRoom::ItemPlaceRemoval")
    ItemPlaceRemoval();
    static const TrashChoreRules kRules;
};
}  // namespace Quillmoth::Tidyvale::LivingRoom

namespace Quillmoth::Tidyvale::ModernHouseBath {
// Each entry of trashGroups is a holder whose first child is the piece that goes.
class Trash : public TrashHeap {
    ENGINE_COMPONENT(Trash, "Quillmoth::Tidyvale::ModernHouseBath::Trash")
    bool trashInChild = true;
    Trash();
    static const TrashHeapRules kRules;
};
// The tub's litter, then a tap on the plug drains it.
class TrashRemoval : public TrashChore {
    ENGINE_COMPONENT(TrashRemoval, "Quillmoth::Tidyvale::ModernHouseBath::TrashRemoval")
    TrashRemoval();
    static const TrashChoreRules kRules;
};
}  // namespace Quillmoth::Tidyvale::ModernHouseBath

namespace Quillmoth::Tidyvale::ModernHouseLawn {
class Trash : public TrashHeap {
    ENGINE_COMPONENT(Trash, "Quillmoth::Tidyvale::ModernHouseLawn::Trash")
    Trash();
    static const TrashHeapRules kRules;
};
class ItemGroup : public TrashHeap {
    ENGINE_COMPONENT(ItemGroup, "Quillmoth::Tidyvale::ModernHouseLawn::ItemGroup")
    ItemGroup();
    static const TrashHeapRules kRules;
};
// A gap in the fence: a tap brings its new planks up into place.
class FenceInfo : public TrashHeap {
    ENGINE_COMPONENT(FenceInfo, "Quillmoth::Tidyvale::ModernHouseLawn::FenceInfo")
    FenceInfo();
    static const TrashHeapRules kRules;
};
// One rusty bar of the house front: a tap lifts its old parts away, brings the new ones up
// from below and slides its last piece in from the left.
class IronBar : public TrashHeap {
    ENGINE_COMPONENT(IronBar, "Quillmoth::Tidyvale::ModernHouseLawn::IronBar")
    IronBar();
    static const TrashHeapRules kRules;
};
// The house front's bars, one after another; sparkles and a white fade when all are new.
class IronBarsRemoval : public TrashChore {
    ENGINE_COMPONENT(IronBarsRemoval, "Quillmoth::Tidyvale::ModernHouseLawn::IronBarsRemoval")
    IronBarsRemoval();
    static const TrashChoreRules kRules;
};
class TrashRemoval : public TrashChore {
    ENGINE_COMPONENT(TrashRemoval, "Quillmoth::Tidyvale::ModernHouseLawn::TrashRemoval")
    TrashRemoval();
    static const TrashChoreRules kRules;
};
class ItemPlaceRemoval : public TrashChore {
    ENGINE_COMPONENT(ItemPlaceRemoval, "Quillmoth::Tidyvale::ModernHouseLawn::ItemPlaceRemoval")
    ItemPlaceRemoval();
    static const TrashChoreRules kRules;
};
// The fence sections, one gap after another; the sections' own isStarted gates the taps.
class FencePlace : public TrashChore {
    ENGINE_COMPONENT(FencePlace, "Quillmoth::Tidyvale::ModernHouseLawn::FencePlace")
    FencePlace();
    static const TrashChoreRules kRules;
};
}  // namespace Quillmoth::Tidyvale::ModernHouseLawn
