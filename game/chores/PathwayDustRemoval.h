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

    template <typename T>
    static void BindDust(engine::ClassBuilder<T>& c);

  protected:
    void PlayFrame() override;
    // What CheckCompletion raises for the leaves.
    virtual EventsManager::Event& LeavesEvent() { return removeLeafs; }

  private:
    void Blow(bool on);
    bool Muted() const;
};

// The blower over the lawn's dust and leaves: played as the path's dust chore. Its leaf event is
// its own and no leaf listens to it; the lawn's leaves go when the air touches them.
class BlowLeavesAndDust : public PathwayDustRemoval {
    ENGINE_COMPONENT(BlowLeavesAndDust, "Quillmoth::Tidyvale::ModernHouseLawn::BlowLeavesAndDust")
    static inline EventsManager::Event removeLeafs;

  protected:
    EventsManager::Event& LeavesEvent() override { return removeLeafs; }
};

template <typename T>
void PathwayDustRemoval::BindDust(engine::ClassBuilder<T>& c) {
    BindShared(
        c, {.tool = "blower", .spray = "blowerParticles", .completion = "", .changeTask = false});
    c.Field("blowerAudioSource", &PathwayDustRemoval::blowerAudioSource)
        .Field("blowCollision", &PathwayDustRemoval::blowCollision)
        .Field("dustScratchController", &PathwayDustRemoval::dustScratchController)
        .Method("CheckCompletion", &PathwayDustRemoval::CheckCompletion);
}

}  // namespace Quillmoth::Tidyvale::ModernHouseLawn
