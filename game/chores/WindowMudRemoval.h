#pragma once

#include "engine/audio/audio_clip.h"
#include "game/chores/ScratchChore.h"
#include "game/items/ItemRemovalUtility.h"

namespace engine {
class AudioSource;
}

namespace Quillmoth::Tidyvale::ModernHouseLawn {

// Mud off the second window; then the taped plastic sheet comes off and the new pane goes in:
// the sheet starts leaving 1.5 s after the mud is gone, the glass starts arriving 1.5 s after
// that, and the camera moves on once it has settled, 4 s in all.
class WindowMudRemoval : public ScratchChore {
    ENGINE_COMPONENT(WindowMudRemoval, "Quillmoth::Tidyvale::ModernHouseLawn::WindowMudRemoval")

    engine::Ref<engine::GameObject> plasticSheet;
    engine::Ref<engine::GameObject> windowGlass;
    engine::Ref<engine::AudioSource> bumperSfx;
    engine::AudioClipPtr itemOut;
    engine::AudioClipPtr removingSheet;
    engine::AudioClipPtr screenPlace;

    static const ScratchChoreRules kRules;
    static constexpr float kSequenceWait = 1.5f;

    // The sheet leaves with the shared swap swing; the glass comes in the same way but settles
    // without a wobble.
    static constexpr CoverMoveShape kGlassIn{.name = "window glass in",
                                             .sideDistance = 20,
                                             .dip = 3,
                                             .finalSeconds = 0.5f,
                                             .wobbleSeconds = 0};

    WindowMudRemoval();
    void SetMudPart(int partID) override;
};

}  // namespace Quillmoth::Tidyvale::ModernHouseLawn
