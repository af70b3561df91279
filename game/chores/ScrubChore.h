#pragma once

#include "engine/core/object.h"
#include "engine/tween/tween.h"
#include "game/chores/ScratchChore.h"

class ScratchController;

// How one brushing, buffing or spraying chore differs from its siblings. They all play as the
// rub-until-clean chores do (a tool slides in and follows the finger over a layer until its
// controller says it is done); on top of that comes this table.
struct ScrubChoreRules {
    ScratchChoreRules rub;  // slide-in, unlock, spray and moving on, as the rub chores

    // Where the finger is read.
    enum class Pointer {
        Task,  // the task's touch flags; the tool follows through the overlay camera
        // The chore reads the pointer itself and puts the tool at the main camera's world
        // point under it. A touch that begins on the HUD switches every layer's input off
        // until it ends.
        Own,
    };
    Pointer pointer = Pointer::Task;
    // Spinning pads and wobbling tools stand still from the start until the first touch on
    // the game.
    bool holdsTouchedBuff = false;

    // What the press does to the tool's moving part (pressPart).
    enum class Press {
        None,
        Squash,   // the brush head squashes while pressed and springs back on release
        Trigger,  // the bottle's trigger pumps while the spray runs
    };
    Press press = Press::None;

    // What Complete() needs and does; chores that end through SetMudPart never call it.
    bool completeNeedsCleanLayer = false;  // only once liquidLayer says it is done
    float exitSide = -1;                   // off screen to the left (-1), right (1), or 0: the
                                           // side of the view the tool stands on
    float exitSeconds = 1;
};

// The shared behaviour of the brushing, buffing and spraying chores. Each member is a small
// subclass giving its row of rules and binding the fields and methods under its scenes' names.
class ScrubChore : public ScratchChore {
  public:
    engine::Ref<engine::GameObject> pressPart;  // brushBone, sprayHandle
    engine::Ref<ScratchController> liquidLayer;

    const ScrubChoreRules& scrubRules() const { return scrub_; }

    // On a device the ads count as low-end, the chore's effect starts cold (no prewarm).
    void OnEnable() override;
    void Update() override;
    void StartTask(Stage* stage) override;
    void SetMudPart(int partID) override;

    // The layer is done: the tool leaves the screen and the chore's object goes once it is
    // out. Only once; with completeNeedsCleanLayer only when liquidLayer is complete.
    void Complete();
    // The stage's sparkles `delay` seconds from now.
    void PlayWaterAnimation(float delay);

    // Where the tool leaves to: beside the main camera's view on the rule's side, at the
    // tool's height.
    engine::Vec3 ExitPoint() const;
    // A finger is down on the game (Pointer::Own).
    bool ownTapped() const { return ownTapped_; }

    template <typename T>
    static void BindScrub(engine::ClassBuilder<T>& c, const Names& names, const char* pressPart,
                          bool complete);

  protected:
    explicit ScrubChore(ScrubChoreRules rules) : ScratchChore(rules.rub), scrub_(rules) {}

    void PlayFrame() override;

  private:
    void OwnPointerFrame();
    void PressStarted();
    void PressEnded();

    ScrubChoreRules scrub_;
    bool ownTapped_ = false;
    bool pressing_ = false;
    engine::Tween pressTween_;
};

template <typename T>
void ScrubChore::BindScrub(engine::ClassBuilder<T>& c, const Names& names, const char* pressPart,
                           bool complete) {
    BindShared(c, names);
    if (pressPart) c.Field(pressPart, &ScrubChore::pressPart);
    if (complete)
        c.Method("Complete", &ScrubChore::Complete)
            .Method("PlayWaterAnimation", &ScrubChore::PlayWaterAnimation);
}
