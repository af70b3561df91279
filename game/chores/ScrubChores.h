#pragma once

#include "engine/audio/audio_clip.h"
#include "game/chores/ScrubChore.h"

namespace engine {
class AudioSource;
}

// The brushing, buffing and spraying chores of every area. What each does differently from
// the others is its row of rules (ScrubChores.cpp). Every tool here is a Tool, also the two
// the chore puts under the finger itself (the tub brush and the bus buffer), so its working
// sound and its lock behave as every other tool's.

namespace Quillmoth::Tidyvale::LivingRoom {
// The foam brush over the sofa.
class BrushCleaning : public ScrubChore {
    ENGINE_COMPONENT(BrushCleaning, "Quillmoth::Tidyvale::LivingRoom::BrushCleaning")
    BrushCleaning();
    static const ScrubChoreRules kRules;
};

// A lint roller over the cushion's fluff; when it is clean the cushion's outline asks for a
// tap, and the tap carries the old cushion away.
class LightSofaLayer : public ScrubChore {
    ENGINE_COMPONENT(LightSofaLayer, "Quillmoth::Tidyvale::LivingRoom::LightSofaLayer")
    engine::Ref<engine::GameObject> sofaCushion;
    engine::Ref<engine::GameObject> sofaOutline;
    engine::Ref<engine::AudioSource> removeAudio;
    engine::AudioClipPtr itemPlace;
    engine::AudioClipPtr itemExit;

    LightSofaLayer();
    // The layer of partID is clean: as SetMudPart, but the chore is not over yet; the
    // outline shows 0.25 s later.
    void CompleteTask(int partID);
    // The cushion lifts away; 1.5 s after it has gone the chore is over. Once.
    void RemoveSofa();
    // Rub, then tap the outline.
    PlayHint Hint() const override;

    static const ScrubChoreRules kRules;
    static constexpr float kOutlineDelay = 0.25f;
    static constexpr float kAfterRemoval = 1.5f;

  private:
    bool removing_ = false;
};
}  // namespace Quillmoth::Tidyvale::LivingRoom

namespace Quillmoth::Tidyvale::ModernHouseBath {
// The foam brush inside the tub: it is put under the finger in the scene's own world, and the
// tub's spinning pads wait for the first touch.
class BrushCleaning : public ScrubChore {
    ENGINE_COMPONENT(BrushCleaning, "Quillmoth::Tidyvale::ModernHouseBath::BrushCleaning")
    BrushCleaning();
    static const ScrubChoreRules kRules;
};

// The buffer over the tub's outer side.
class BathSideBuff : public ScrubChore {
    ENGINE_COMPONENT(BathSideBuff, "Quillmoth::Tidyvale::ModernHouseBath::BathSideBuff")
    BathSideBuff();
    static const ScrubChoreRules kRules;
};

// The buffer over the basin.
class SinkSideBuff : public ScrubChore {
    ENGINE_COMPONENT(SinkSideBuff, "Quillmoth::Tidyvale::ModernHouseBath::SinkSideBuff")
    SinkSideBuff();
    static const ScrubChoreRules kRules;
};
}  // namespace Quillmoth::Tidyvale::ModernHouseBath

namespace Quillmoth::Tidyvale::ModernHouseLawn {
// The foam brush over the lawn seats and table.
class BrushCleaning : public ScrubChore {
    ENGINE_COMPONENT(BrushCleaning, "Quillmoth::Tidyvale::ModernHouseLawn::BrushCleaning")
    BrushCleaning();
    static const ScrubChoreRules kRules;
};

// The buffer over the vehicle's body: put under the finger in the scene's own world; its pad
// waits for the first touch.
class BusSideBuff : public ScrubChore {
    ENGINE_COMPONENT(BusSideBuff, "Quillmoth::Tidyvale::ModernHouseLawn::BusSideBuff")
    BusSideBuff();
    static const ScrubChoreRules kRules;
};

// Soap sprayed onto the seats with a bottle whose trigger pumps while it sprays. The bottle
// comes in from the right, or from the left when isRight is set.
class SeatsSoap : public ScrubChore {
    ENGINE_COMPONENT(SeatsSoap, "Quillmoth::Tidyvale::ModernHouseLawn::SeatsSoap")
    bool isRight = false;
    SeatsSoap();
    static const ScrubChoreRules kRules;
    static constexpr float kEntryX = 10;

  protected:
    float SlideFromX() const override { return isRight ? -kEntryX : kEntryX; }
};
}  // namespace Quillmoth::Tidyvale::ModernHouseLawn
