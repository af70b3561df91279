#pragma once

#include <vector>

#include "engine/assets/registry.h"
#include "engine/assets/scene_event.h"
#include "engine/core/object.h"
#include "engine/math/vec.h"
#include "game/flow/Task.h"

namespace engine {
class Collider2D;
}
class Tool;

// How one creature chore differs from its sibling. Both hand the player a tool that follows
// the finger (the magnifying glass, the spray bottle), count what it finds (bugs, insects) up
// to a fixed three, and send the tool away; what changes is only this table.
struct CreatureChoreRules {
    enum class Entry {
        FromLeft,    // put 20 units left of where it rests and moved back
        ToLocalZero  // moved from where the scene left it to the middle of its parent
    };
    Entry entry = Entry::FromLeft;
    float entrySeconds = 0.25f;
    engine::Vec3 exitTo{-20, 0, 0};  // where the tool goes at the end, in its parent's space
    float exitSeconds = 0.25f;
    bool completesAfterExit = false;  // onStageCompleted when the tool is gone, not at once
    bool sparklesOnGoal = false;      // the stage's sparkles when the last one is found
    bool showsProgress = false;       // the HUD bar shows found / goal
    bool sprayWhileHeld = false;      // the tool's particles run while the finger is down
    int goal = 3;                     // successes that end the chore, however many there are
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

  private:
    void ShowSpray(bool on);
    void Finish();
    void FollowFinger();
    CreatureChoreRules rules_;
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

// The spray bottle over the shrubs' insects: three hit end it.
class InsectSpray : public CreatureChore {
    ENGINE_COMPONENT(InsectSpray, "InsectSpray")
    static const CreatureChoreRules kRules;
    InsectSpray();
    void OnEnable() override;
};
