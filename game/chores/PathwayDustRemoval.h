#pragma once

#include "game/base/EventsManager.h"
#include "game/chores/ScratchChore.h"

namespace engine {
class AudioSource;
}

namespace Quillmoth::Tidyvale::ModernHouseLawn {

// The leaf blower over the path's dust. It roars and blows only while the finger is down, and
// the chore asks its dust layer whether it is done instead of being told: when it is, the
// leaves fade (removeLeafs) and the blower flies off to the side.
class PathwayDustRemoval : public ScratchChore {
    ENGINE_COMPONENT(PathwayDustRemoval, "Quillmoth::Tidyvale::ModernHouseLawn::PathwayDustRemoval")

    engine::Ref<engine::AudioSource> blowerAudioSource;
    // Active only while blowing: pushes the leaves it touches. Optional.
    engine::Ref<engine::GameObject> blowCollision;
    engine::Ref<ScratchController> dustScratchController;

    // Leaves and sprite cyclers fade themselves away when it is raised.
    static inline EventsManager::Event removeLeafs;

    static const ScratchChoreRules kRules;
    static constexpr engine::Vec3 kEntryPoint{10, 0, 0};

    PathwayDustRemoval();
    void StartTask(Stage* stage) override;
    // Bound to the dust layer's completion; does nothing until the layer says it is clean.
    void CheckCompletion();

  protected:
    void PlayFrame() override;

  private:
    void Blow(bool on);
    bool Muted() const;
};

}  // namespace Quillmoth::Tidyvale::ModernHouseLawn
