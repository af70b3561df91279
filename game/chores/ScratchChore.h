#pragma once

#include <string>

#include "engine/assets/registry.h"
#include "engine/assets/scene_event.h"
#include "engine/core/object.h"
#include "engine/math/vec.h"
#include "engine/tween/ease.h"
#include "game/flow/Task.h"
#include "game/tools/Tool.h"

class ScratchController;

// How one rub-until-clean chore differs from its siblings. Every water-gun, scraper and
// sponge chore plays the same way (the tool slides in, follows the finger, sprays while it
// works, and goes away when the dirt is gone); what changes from one to the next is only
// this table.
struct ScratchChoreRules {
    // When the chore itself releases the tool's lock (it is locked whenever it appears).
    enum class Unlock {
        BeforeSlide,      // before sliding in, and on every touch
        AfterSlide,       // when the slide ends, and on every touch
        PointerDownOnly,  // only on a touch
        Never,            // the scene releases it
    };
    // When the spray shows while the player rubs.
    enum class Spray {
        WhileHeld,                // on while a touch counts, off on release
        HeldElseOff,              // on exactly while a touch counts
        TouchStartOrMoved,        // on at touch start and whenever the tool moved; off on release
        TouchStartOrMovedBefore,  // the same, with the tool's move of the previous frame
        TouchStartThenMoving,     // on at touch start; held: on when moving, kept when still
        TouchStartIfUnlocked,     // on at touch start if the tool can move; off on release
    };
    // What ChangeTask does after its delay.
    enum class MoveOn {
        ViewOnly,                 // the next framing
        ViewSparklesNextTask,     // framing and sparkles, 1.5 s later the next task
        ViewSparklesMainViewNext  // the same, back to the area's overview first
    };

    float slideFromX = 20;  // the tool starts this far right of its resting place (< 0: left)
    // The tool starts at the world point (slideFromX, 0, 0) instead, wherever it rests.
    bool slideFromWorldPoint = false;
    float slideSeconds = 0.5f;
    engine::Ease slideEase = engine::Ease::Unset;  // Unset: the game's default ease
    float slideDelay = 0;                          // seconds before the tool appears
    Unlock unlock = Unlock::AfterSlide;
    Spray spray = Spray::WhileHeld;
    MoveOn moveOn = MoveOn::ViewOnly;
    float nextTaskDelay = 0.1f;         // after the 1.5 s of the sparkles
    bool resetsStartedOnEnable = true;  // isStarted cleared when the chore becomes active
    bool playsAfterCompletion = false;  // the finger still drives the (hidden) tool
    bool movesOnlyOffUi = false;        // a finger over the HUD does not drag the tool
};

// The shared behaviour of the rub-until-clean chores. Each member is a small subclass that
// gives its rules and binds the fields and methods under the names its scenes use.
//
// The chore never measures dirt: each layer's ScratchController says when it is clean, and
// the stage asset binds that event to the member's completion method (SetMudPart,
// CompleteTask or Complete).
class ScratchChore : public Task {
  public:
    engine::Ref<Tool> tool;                 // waterGun, activityTool, scrappingTool...
    engine::Ref<engine::GameObject> spray;  // waterParticles, toolParticles...
    engine::SceneEvent onStageStarted;
    engine::SceneEvent onStageCompleted;
    engine::Vec3 mousePosition;  // kept for the scenes that set it; nothing reads it

    const ScratchChoreRules& rules() const { return rules_; }

    void OnEnable() override;
    void Update() override;
    void StartTask(Stage* stage) override;

    // The dirt of surface `partID` is gone: the tool goes, onStageCompleted, that surface
    // stops taking the finger. Repeats its steps when called again.
    virtual void SetMudPart(int partID);
    // The moss chores' ending: reports the task done and shows the sparkles, once.
    void CompleteMoss();
    // Moves on `delay` seconds from now, as the rules say.
    void ChangeTask(float delay);
    // Sends the tool 20 units to the right, out of the way.
    void MoveGunAway();
    void WaterGunToggle(bool active);
    void WaterGunParticlesToggle(bool active);

    // Rub where a layer of this chore is still dirty.
    PlayHint Hint() const override;

    // The scene events' names for the member's fields and methods.
    struct Names {
        const char* tool = "waterGun";
        const char* spray = "waterParticles";
        const char* completion = "SetMudPart";  // or "CompleteTask"; empty: none
        bool complete = false;                  // binds Complete() (moss ending)
        bool changeTask = true;
        bool moveGunAway = false;
    };
    template <typename T>
    static void BindShared(engine::ClassBuilder<T>& c, const Names& names);

  protected:
    explicit ScratchChore(ScratchChoreRules rules) : rules_(rules) {}

    // SetMudPart's steps, raising onStageCompleted or not.
    void StopPart(int partID, bool raiseCompleted);

    // The per-frame play after the task's touch reading.
    virtual void PlayFrame();
    // Where the slide starts (the rule's; a member may choose by a field of its scene).
    virtual float SlideFromX() const { return rules_.slideFromX; }
    virtual void SlideToolIn();
    void ShowSpray(bool on);
    bool ToolUnlocked() const;
    // The layers still to be rubbed, first found first.
    ScratchController* DirtyLayer(engine::Vec3& point) const;

  private:
    ScratchChoreRules rules_;
    bool toolMovedLastFrame_ = false;
};

template <typename T>
void ScratchChore::BindShared(engine::ClassBuilder<T>& c, const Names& names) {
    c.template Base<Task>();
    c.Field(names.tool, &ScratchChore::tool)
        .Field(names.spray, &ScratchChore::spray)
        .Field("onStageStarted", &ScratchChore::onStageStarted)
        .Field("onStageCompleted", &ScratchChore::onStageCompleted)
        .Field("mousePosition", &ScratchChore::mousePosition)
        .Method("WaterGunToggle", &ScratchChore::WaterGunToggle)
        .Method("WaterGunParticlesToggle", &ScratchChore::WaterGunParticlesToggle);
    if (names.completion && *names.completion)
        c.Method(names.completion, &ScratchChore::SetMudPart);
    if (names.complete) c.Method("Complete", &ScratchChore::CompleteMoss);
    if (names.changeTask) c.Method("ChangeTask", &ScratchChore::ChangeTask);
    if (names.moveGunAway) c.Method("MoveGunAway", &ScratchChore::MoveGunAway);
}
