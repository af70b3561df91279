#pragma once

#include <string>

#include "engine/audio/audio_clip.h"
#include "game/chores/ScratchChore.h"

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

    WindowMudRemoval();
    void SetMudPart(int partID) override;
    // The window's own moves: a shorter dip and a longer flight than the shared cover moves.
    void RemoveCover(engine::GameObject* moveObj, const std::string& placingEvent);
    void PlaceCover(engine::GameObject* moveObj, const std::string& placingEvent);

  private:
    void Report(const std::string& placingEvent);
    void Play(const engine::AudioClipPtr& clip);
};

}  // namespace Quillmoth::Tidyvale::ModernHouseLawn
