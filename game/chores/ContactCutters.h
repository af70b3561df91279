#pragma once

#include "game/chores/ContactCutter.h"

// The grind-it-off chores of every area and the blades that go with them. What each chore does
// differently from the others is its row of rules (ContactCutters.cpp); the blades are the
// same everywhere and differ only in the name their scenes know them by.

namespace Quillmoth::Tidyvale::ModernHouseLawn {
// The rusty grille on the house front: each bar drops off the wall, new bars fly in.
class IronBarRemove : public ContactCutter {
    ENGINE_COMPONENT(IronBarRemove, "Quillmoth::Tidyvale::ModernHouseLawn::IronBarRemove")
    IronBarRemove();
    static const ContactCutterRules kRules;
};
class IronBarCollision : public CutterBlade {
    ENGINE_COMPONENT(IronBarCollision, "Quillmoth::Tidyvale::ModernHouseLawn::IronBarCollision")
};
}  // namespace Quillmoth::Tidyvale::ModernHouseLawn

namespace Quillmoth::Tidyvale::ModernHouseBath {
// The old valve under the sink: its fixings swing away, the new pipes fly in.
class SinkTapRemove : public ContactCutter {
    ENGINE_COMPONENT(SinkTapRemove, "Quillmoth::Tidyvale::ModernHouseBath::SinkTapRemove")
    SinkTapRemove();
    static const ContactCutterRules kRules;
};
class SinkTapCollision : public CutterBlade {
    ENGINE_COMPONENT(SinkTapCollision, "Quillmoth::Tidyvale::ModernHouseBath::SinkTapCollision")
};
}  // namespace Quillmoth::Tidyvale::ModernHouseBath

namespace Quillmoth::Tidyvale::LivingRoom {
// The broken shelf's bolts: they swing away and the new shelf is simply there.
class WoodTapRemove : public ContactCutter {
    ENGINE_COMPONENT(WoodTapRemove, "Quillmoth::Tidyvale::LivingRoom::WoodTapRemove")
    WoodTapRemove();
    static const ContactCutterRules kRules;
};
class WoodTapCollision : public CutterBlade {
    ENGINE_COMPONENT(WoodTapCollision, "Quillmoth::Tidyvale::LivingRoom::WoodTapCollision")
};
}  // namespace Quillmoth::Tidyvale::LivingRoom
