#pragma once

#include "game/chores/ScratchChore.h"

namespace Quillmoth::Tidyvale::ModernHouseLawn::Gate {

// The gate's two leaves washed one after the other. Each camera framing is one leaf; when the
// first is clean the gun glides over to the second while every touch is held off, and the
// chore reports the halfway point itself ("L1_Mud1_Comp", "L1_Mud2_Start").
class MudRemoval : public ScratchChore {
    ENGINE_COMPONENT(MudRemoval, "Quillmoth::Tidyvale::ModernHouseLawn::Gate::MudRemoval")

    engine::Ref<engine::GameObject> mudPart1;        // the left leaf's mud layer
    engine::Ref<engine::GameObject> mudPart2;        // the right leaf's mud layer
    engine::Ref<engine::GameObject> mudPart2Sprite;  // its still picture while the left is washed
    bool isDisableInput = false;                     // the gun is on its way to the second leaf

    static const ScratchChoreRules kRules;
    static constexpr engine::Vec3 kSecondLeafGun{2, 0, 0};

    MudRemoval();
    void Update() override;
    // Part 0 sets up the first leaf, 1 moves on to the second, from the number of framings
    // on the chore is done.
    void SetMudPart(int partID) override;
    // Once done: the next task 1.5 s later.
    void OnNext();

    PlayHint Hint() const override;

  protected:
    void SlideToolIn() override;
    void PlayFrame() override;

  private:
    void ReportPartEvents();
};

}  // namespace Quillmoth::Tidyvale::ModernHouseLawn::Gate
