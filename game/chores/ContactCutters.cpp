#include "game/chores/ContactCutters.h"

#include "engine/assets/field_codec.h"
#include "engine/audio/audio_clip_codec.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"

using Rules = ContactCutterRules;
using Fall = Rules::Fall;
using Fitting = Rules::Fitting;

// The family at a glance: one row per chore, only what differs from the defaults (a piece drops
// off and is counted half a second after the cut, with its clank; sparks only off the frame;
// the new parts fly in, each settling with tapesOut; the chore's object goes at the end).
namespace Quillmoth::Tidyvale::ModernHouseLawn {
const Rules IronBarRemove::kRules{};
}
namespace Quillmoth::Tidyvale::ModernHouseBath {
const Rules SinkTapRemove::kRules{.fall = Fall::SwingsAside,
                                  .countAfter = 1,
                                  .clanksAtCut = true,
                                  .sparksWhileGrinding = true,
                                  .settlesWithBumperPlace = true};
}
namespace Quillmoth::Tidyvale::LivingRoom {
const Rules WoodTapRemove::kRules{.fall = Fall::SwingsAside,
                                  .countAfter = 1,
                                  .clanksAtCut = true,
                                  .sparksWhileGrinding = true,
                                  .fitting = Fitting::ShowFirst,
                                  .deactivatesWhenDone = false};
}

namespace Quillmoth::Tidyvale::ModernHouseLawn {
IronBarRemove::IronBarRemove() : ContactCutter(kRules) {}
void IronBarRemove::Bind(engine::ClassBuilder<IronBarRemove>& c) {
    BindShared(c, {});
}
void IronBarCollision::Bind(engine::ClassBuilder<IronBarCollision>& c) {
    BindShared(c);
}
}  // namespace Quillmoth::Tidyvale::ModernHouseLawn

namespace Quillmoth::Tidyvale::ModernHouseBath {
SinkTapRemove::SinkTapRemove() : ContactCutter(kRules) {}
void SinkTapRemove::Bind(engine::ClassBuilder<SinkTapRemove>& c) {
    BindShared(c, {.bumperPlace = true});
}
void SinkTapCollision::Bind(engine::ClassBuilder<SinkTapCollision>& c) {
    BindShared(c);
}
}  // namespace Quillmoth::Tidyvale::ModernHouseBath

namespace Quillmoth::Tidyvale::LivingRoom {
WoodTapRemove::WoodTapRemove() : ContactCutter(kRules) {}
void WoodTapRemove::Bind(engine::ClassBuilder<WoodTapRemove>& c) {
    BindShared(c, {});
}
void WoodTapCollision::Bind(engine::ClassBuilder<WoodTapCollision>& c) {
    BindShared(c);
}
}  // namespace Quillmoth::Tidyvale::LivingRoom

ENGINE_REGISTER(Quillmoth::Tidyvale::ModernHouseLawn::IronBarRemove)
ENGINE_REGISTER(Quillmoth::Tidyvale::ModernHouseLawn::IronBarCollision)
ENGINE_REGISTER(Quillmoth::Tidyvale::ModernHouseBath::SinkTapRemove)
ENGINE_REGISTER(Quillmoth::Tidyvale::ModernHouseBath::SinkTapCollision)
ENGINE_REGISTER(Quillmoth::Tidyvale::LivingRoom::WoodTapRemove)
ENGINE_REGISTER(Quillmoth::Tidyvale::LivingRoom::WoodTapCollision)
