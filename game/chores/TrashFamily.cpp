/*
 * Defines the heaps and chores of every area mostly as data: a class differs from its siblings by
 * its kRules row and by what its Bind passes on, while TrashHeap and TrashChore hold the
 * behaviour. Each constructor hands its row to the base class. Rules and bindings go together, so
 * a change to one may need the other. A new member needs a row, a constructor, a Bind and a line
 * in the registrations at the end.
 */
#include "game/chores/TrashFamily.h"

#include "engine/assets/field_codec.h"
#include "engine/audio/audio_clip_codec.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"

using HeapRules = TrashHeapRules;
using Motion = HeapRules::Motion;
using ChoreRules = TrashChoreRules;

// The family at a glance: one row per member, only what differs from the defaults. A heap by
// default sends its pieces away (missing ones logged), refuses presses over the HUD and under
// a panel, raises onStart, starts itself and doubles a leaving piece's order on the top layer.
// A chore by default offers the next heap with its outlines and finishes 1 s after the last.

const HeapRules Trash::kRules{.motion = Motion::OwnObjectAway,
                              .refusesOverUi = false,
                              .refusesUnderPanel = false,
                              .hasOutlines = false,
                              .raisesOnStart = false,
                              .startsItself = false,
                              .logsStartEffect = false,
                              .sortingFactor = 3,
                              .toTopLayer = false};
namespace Quillmoth::Tidyvale::LivingRoom {
// Inside the namespace, Trash means this area's class and hides the global one, so the row goes to
// the right type.
const HeapRules Trash::kRules{.hidesStrokes = true, .skipsMissing = true};
// Presses over the HUD are let through here, while those under a panel are still refused, as that
// rule keeps its default.
const HeapRules ItemGroup::kRules{.motion = Motion::PiecesAwayThenPlace,
                                  .refusesOverUi = false,
                                  .logsRefusals = true,
                                  .hasOutlines = false,
                                  .itemSounds = true};
const ChoreRules TrashRemoval::kRules{};
// The two delays add up: 1.25 + 0.25 = 1.5 s from the last heap to onStageCompleted.
const ChoreRules ItemPlaceRemoval::kRules{
    .offersOutlines = false, .finishDelay = 1.25f, .finishDelayAfter = 0.25f};
}  // namespace Quillmoth::Tidyvale::LivingRoom
namespace Quillmoth::Tidyvale::ModernHouseBath {
const HeapRules Trash::kRules{.pieceIsFirstChild = true, .skipsMissing = true};
// Here the default finishDelay of 1 s runs before the drain hint appears; the end itself waits for
// the player's tap and the draining.
const ChoreRules TrashRemoval::kRules{.drainsAfter = true};
}  // namespace Quillmoth::Tidyvale::ModernHouseBath
namespace Quillmoth::Tidyvale::ModernHouseLawn {
const HeapRules Trash::kRules{.hasOutlines = false, .skipsMissing = true};
// Copies the living room's row, so a change there reaches the lawn too. The source must stay
// defined above, since objects in one file are initialised in order.
const HeapRules ItemGroup::kRules = LivingRoom::ItemGroup::kRules;
// The gap's mark goes once its planks start to rise.
const HeapRules FenceInfo::kRules{
    .motion = Motion::PiecesIn, .refusesOverUi = false, .hidesStrokes = true, .hasOutlines = false};
const ChoreRules TrashRemoval::kRules{.offersOutlines = false};
const ChoreRules ItemPlaceRemoval::kRules = LivingRoom::ItemPlaceRemoval::kRules;
// OnEnable leaves isStarted as it finds it, and StartTask does not call EnableInputs. The end
// still comes after the default 1 s.
const ChoreRules FencePlace::kRules{
    .offersOutlines = false, .enablesInputsAtStart = false, .clearsStartedOnEnable = false};
// A bar's parts follow each other twice as fast as litter; each new part clinks as it settles.
// Its mark goes as its first old part lifts.
const HeapRules IronBar::kRules{.motion = Motion::PiecesAwayThenPlace,
                                .refusesOverUi = false,
                                .logsRefusals = true,
                                .hidesStrokes = true,
                                .hasOutlines = false,
                                .logsStartEffect = false,
                                .pieceStep = 0.1f,
                                .liftPause = 0.1f,
                                .placingAudioEachItem = true,
                                .slidesLastPieceIn = true};
// Sparkles show at once unless this is the stage's last chore; the view changes at 1.25 s and
// onStageCompleted follows at 1.5 s. Without a stage only the delays remain.
const ChoreRules IronBarsRemoval::kRules{.offersOutlines = false,
                                         .finishDelay = 1.25f,
                                         .finishDelayAfter = 0.25f,
                                         .sparklesAndFade = true};
}  // namespace Quillmoth::Tidyvale::ModernHouseLawn

namespace {
// Used by heaps whose rules turn hasOutlines off and have no placing step after pieces leave.
constexpr TrashHeap::Names kPlainHeap{.outlines = ""};
// Shared by both ItemGroup classes. Their rules turn hasOutlines off and use PiecesAwayThenPlace,
// and the outlines name is given as placeItems.
constexpr TrashHeap::Names kItemGroup{.outlines = "placeItems", .sounds = true};
// IronBar is the one heap here that asks for brokenPiece, and the one whose rules set
// slidesLastPieceIn.
constexpr TrashHeap::Names kIronBar{.outlines = "placeItems", .sounds = true, .brokenPiece = true};
}  // namespace

Trash::Trash() : TrashHeap(kRules) {}
void Trash::Bind(engine::ClassBuilder<Trash>& c) {
    BindShared(c, kPlainHeap);
}

namespace Quillmoth::Tidyvale::LivingRoom {
Trash::Trash() : TrashHeap(kRules) {}
void Trash::Bind(engine::ClassBuilder<Trash>& c) {
    // Empty braces take the default names, outlines included, which suits a row that leaves
    // hasOutlines on.
    BindShared(c, {});
}
ItemGroup::ItemGroup() : TrashHeap(kRules) {}
void ItemGroup::Bind(engine::ClassBuilder<ItemGroup>& c) {
    BindShared(c, kItemGroup);
}
TrashRemoval::TrashRemoval() : TrashChore(kRules) {}
void TrashRemoval::Bind(engine::ClassBuilder<TrashRemoval>& c) {
    // Passing false leaves out the drain objects and DisposeWater; the heap list, the events and
    // CheckCompletion are bound either way.
    BindShared(c, false);
}
ItemPlaceRemoval::ItemPlaceRemoval() : TrashChore(kRules) {}
void ItemPlaceRemoval::Bind(engine::ClassBuilder<ItemPlaceRemoval>& c) {
    BindShared(c, false);
}
}  // namespace Quillmoth::Tidyvale::LivingRoom

namespace Quillmoth::Tidyvale::ModernHouseBath {
Trash::Trash() : TrashHeap(kRules) {}
void Trash::Bind(engine::ClassBuilder<Trash>& c) {
    BindShared(c, {});
    c.Field("trashInChild", &Trash::trashInChild);
}
TrashRemoval::TrashRemoval() : TrashChore(kRules) {}
void TrashRemoval::Bind(engine::ClassBuilder<TrashRemoval>& c) {
    // Passing true goes with drainsAfter in this class's row. If the drain objects were left
    // unbound and unset, OfferDrain would go straight to Done.
    BindShared(c, true);
}
}  // namespace Quillmoth::Tidyvale::ModernHouseBath

namespace Quillmoth::Tidyvale::ModernHouseLawn {
Trash::Trash() : TrashHeap(kRules) {}
void Trash::Bind(engine::ClassBuilder<Trash>& c) {
    BindShared(c, kPlainHeap);
}
ItemGroup::ItemGroup() : TrashHeap(kRules) {}
void ItemGroup::Bind(engine::ClassBuilder<ItemGroup>& c) {
    BindShared(c, kItemGroup);
}
FenceInfo::FenceInfo() : TrashHeap(kRules) {}
void FenceInfo::Bind(engine::ClassBuilder<FenceInfo>& c) {
    BindShared(c, kPlainHeap);
}
TrashRemoval::TrashRemoval() : TrashChore(kRules) {}
void TrashRemoval::Bind(engine::ClassBuilder<TrashRemoval>& c) {
    BindShared(c, false);
}
ItemPlaceRemoval::ItemPlaceRemoval() : TrashChore(kRules) {}
void ItemPlaceRemoval::Bind(engine::ClassBuilder<ItemPlaceRemoval>& c) {
    BindShared(c, false);
}
FencePlace::FencePlace() : TrashChore(kRules) {}
// The gaps' heaps report through the CheckCompletion bound here, which moves the chore on to the
// next gap.
void FencePlace::Bind(engine::ClassBuilder<FencePlace>& c) {
    BindShared(c, false);
}
IronBar::IronBar() : TrashHeap(kRules) {}
void IronBar::Bind(engine::ClassBuilder<IronBar>& c) {
    BindShared(c, kIronBar);
}
IronBarsRemoval::IronBarsRemoval() : TrashChore(kRules) {}
void IronBarsRemoval::Bind(engine::ClassBuilder<IronBarsRemoval>& c) {
    BindShared(c, false);
}
}  // namespace Quillmoth::Tidyvale::ModernHouseLawn

// Full names are needed because Trash, ItemGroup, TrashRemoval and ItemPlaceRemoval each exist in
// more than one scope. They match the names given to ENGINE_COMPONENT in the classes.
ENGINE_REGISTER(Trash)
ENGINE_REGISTER(Quillmoth::Tidyvale::LivingRoom::Trash)
ENGINE_REGISTER(Quillmoth::Tidyvale::LivingRoom::ItemGroup)
ENGINE_REGISTER(Quillmoth::Tidyvale::LivingRoom::TrashRemoval)
ENGINE_REGISTER(Quillmoth::Tidyvale::LivingRoom::ItemPlaceRemoval)
ENGINE_REGISTER(Quillmoth::Tidyvale::ModernHouseBath::Trash)
ENGINE_REGISTER(Quillmoth::Tidyvale::ModernHouseBath::TrashRemoval)
ENGINE_REGISTER(Quillmoth::Tidyvale::ModernHouseLawn::Trash)
ENGINE_REGISTER(Quillmoth::Tidyvale::ModernHouseLawn::ItemGroup)
ENGINE_REGISTER(Quillmoth::Tidyvale::ModernHouseLawn::FenceInfo)
ENGINE_REGISTER(Quillmoth::Tidyvale::ModernHouseLawn::TrashRemoval)
ENGINE_REGISTER(Quillmoth::Tidyvale::ModernHouseLawn::ItemPlaceRemoval)
ENGINE_REGISTER(Quillmoth::Tidyvale::ModernHouseLawn::FencePlace)
ENGINE_REGISTER(Quillmoth::Tidyvale::ModernHouseLawn::IronBar)
ENGINE_REGISTER(Quillmoth::Tidyvale::ModernHouseLawn::IronBarsRemoval)
