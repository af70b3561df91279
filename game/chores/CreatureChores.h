#pragma once

#include <vector>

#include "engine/assets/registry.h"
#include "engine/assets/scene_event.h"
#include "engine/core/object.h"
#include "engine/math/vec.h"
#include "game/flow/Task.h"

namespace engine {
class AudioSource;
class Collider2D;
}  // namespace engine
class CobWebEffect;
class Tool;

// How one creature chore differs from its sibling. Both hand the player a tool that follows
// the finger (the magnifying glass, the spray bottle), count what it finds (bugs, insects) up
// to a fixed three, and send the tool away; what changes is only this table.
struct CreatureChoreRules {
    enum class Entry {
        FromLeft,     // put 20 units left of where it rests and moved back
        ToLocalZero,  // moved from where the scene left it to the middle of its parent
        WorldXToZero  // made active where it is and its world X moved to 0
    };
    enum class Exit {
        ToLocal,     // to exitTo in its parent's space
        WorldXTimes  // its world X times exitTimesX (one at 0 stays)
    };
    Entry entry = Entry::FromLeft;
    float entrySeconds = 0.25f;
    Exit exit = Exit::ToLocal;
    engine::Vec3 exitTo{-20, 0, 0};  // where the tool goes at the end, in its parent's space
    float exitTimesX = 10;
    float exitSeconds = 0.25f;
    bool completesAfterExit = false;  // onStageCompleted when the tool is gone, not at once
    float completeDelay = 0;          // otherwise this long after the goal
    bool deactivatesOnEnd = false;    // the chore's object goes with onStageCompleted
    bool sparklesOnGoal = false;      // the stage's sparkles when the last one is found
    bool showsProgress = false;       // the HUD bar shows found / goal
    bool sprayWhileHeld = false;      // the tool's particles run while the finger is down
    int goal = 3;                     // successes that end the chore, however many there are
    float hintHoldSeconds = 0.4f;     // how long the bot holds the tool on a creature
};

// The shared behaviour of the creature chores. The scene binds each creature's success event
// to the member's counting method (CheckCompleted, checkForCompletion); the third call ends
// the chore and every later one is ignored.
class CreatureChore : public Task {
  public:
    engine::Ref<engine::GameObject> tool;   // magnifyingGlass, sprayBottle
    engine::Ref<engine::GameObject> spray;  // sprayParticles; optional
    engine::SceneEvent onStageStarted;
    engine::SceneEvent onStageCompleted;
    // What the player looks for, for the hint: the first whose collider is still on.
    std::vector<engine::Ref<engine::Collider2D>> targets;
    engine::Vec3 _mousePosition;
    int counter = 0;  // successes so far

    const CreatureChoreRules& rules() const { return rules_; }

    void StartTask(Stage* stage) override;
    void Update() override;
    // One more found; the goal ends the chore. Ignored once it has ended.
    void CountSuccess();
    // Asks the stage for the next task.
    void LoadNextTask();

    // Move the tool onto the next creature still there.
    PlayHint Hint() const override;

    template <typename T>
    static void BindShared(engine::ClassBuilder<T>& c, const char* toolName, const char* countName);

  protected:
    explicit CreatureChore(CreatureChoreRules rules) : rules_(rules) {}
    // What has been found so far and what ends the chore: by default the counting calls
    // against the rules' fixed goal.
    virtual int Found() const { return counter; }
    virtual int Goal() const { return rules_.goal; }
    // When the tool has arrived and the chore can be played.
    virtual void Armed() {}
    // The finger went down on the game or came up.
    virtual void FingerChanged(bool /*down*/) {}

  private:
    void ShowSpray(bool on);
    void Finish();
    void End();
    void FollowFinger();
    CreatureChoreRules rules_;
    bool wasTapped_ = false;
};

template <typename T>
void CreatureChore::BindShared(engine::ClassBuilder<T>& c, const char* toolName,
                               const char* countName) {
    c.template Base<Task>();
    c.Field(toolName, &CreatureChore::tool)
        .Field("onStageStarted", &CreatureChore::onStageStarted)
        .Field("onStageCompleted", &CreatureChore::onStageCompleted)
        .Field("targets", &CreatureChore::targets)
        .Field("_mousePosition", &CreatureChore::_mousePosition)
        .Method(countName, &CreatureChore::CountSuccess);
}

// The magnifying glass over the lawn: three bugs found end it.
class BugsRemoval : public CreatureChore {
    ENGINE_COMPONENT(BugsRemoval, "BugsRemoval")
    static const CreatureChoreRules kRules;
    BugsRemoval();
};

// The broom over the cobwebs: done when every web has faded, however many there are.
class CobWebRemoval : public CreatureChore {
    ENGINE_COMPONENT(CobWebRemoval, "CobWebRemoval")
    static const CreatureChoreRules kRules;
    std::vector<engine::Ref<CobWebEffect>> _cobWebEffects;
    engine::Ref<engine::AudioSource> broomAudioSource;  // sweeps while the finger is down
    CobWebRemoval();
    void OnEnable() override;

  protected:
    int Found() const override;
    int Goal() const override;
    void Armed() override;
    void FingerChanged(bool down) override;
};

// The spray bottle over the shrubs' insects: three hit end it.
class InsectSpray : public CreatureChore {
    ENGINE_COMPONENT(InsectSpray, "InsectSpray")
    static const CreatureChoreRules kRules;
    InsectSpray();
    void OnEnable() override;
};
