#pragma once

#include <vector>

#include "engine/assets/registry.h"
#include "engine/assets/scene_event.h"
#include "engine/core/object.h"
#include "game/chores/TrashHeap.h"
#include "game/flow/Task.h"

// How one tap-the-heaps chore differs from its siblings. Each offers its heaps one at a time
// and finishes once every heap has gone; what changes is how the next heap is shown, how long
// the finish waits, and whether a drain step follows.
struct TrashChoreRules {
    bool offersOutlines = true;  // the next heap shows its outlines too, not only its mark
    float finishDelay = 1;       // real seconds from the last heap to the finish...
    float finishDelayAfter = 0;  // ...and then this many more
    bool drainsAfter = false;    // a tap on the drain hint finishes (the bath tub)
    bool enablesInputsAtStart = true;
    bool clearsStartedOnEnable = true;
    // The finish shows the stage's sparkles at once and, after finishDelay, the close-up again
    // behind a white fade (the bars of the house front).
    bool sparklesAndFade = false;
};

// The shared behaviour of the chores that own tappable heaps (TrashHeap). Each member is a
// small subclass that gives its rules and binds its fields under the names its scenes use.
// Each heap's onCompletion is wired to CheckCompletion in the scene.
class TrashChore : public Task {
  public:
    std::vector<engine::Ref<TrashHeap>> _trashes;
    engine::SceneEvent onStageStarted;
    engine::SceneEvent onStageCompleted;
    int currentTrashID = 0;
    // The drain step's objects (the bath tub only).
    engine::Ref<engine::GameObject> waterStroke;
    engine::Ref<engine::GameObject> waterInTab;
    engine::Ref<engine::GameObject> tabAudio;

    const TrashChoreRules& rules() const { return rules_; }

    void OnEnable() override;
    void StartTask(Stage* stage) override;
    // A heap has gone: offers the next one, or finishes when every heap is cleared. Calls
    // after the chore is complete do nothing.
    void CheckCompletion();
    // The drain hint was tapped: the water goes down and the chore finishes, once.
    void DisposeWater();

    // Tap the heap on offer.
    PlayHint Hint() const override;

    template <typename T>
    static void BindShared(engine::ClassBuilder<T>& c, bool drain);

  protected:
    explicit TrashChore(TrashChoreRules rules) : rules_(rules) {}

  private:
    TrashHeap* Heap(int index) const;
    void Finish();
    void Done();
    void OfferDrain();

    TrashChoreRules rules_;
    bool draining_ = false;
    bool finished_ = false;
};

template <typename T>
void TrashChore::BindShared(engine::ClassBuilder<T>& c, bool drain) {
    c.template Base<Task>();
    c.Field("_trashes", &TrashChore::_trashes)
        .Field("onStageStarted", &TrashChore::onStageStarted)
        .Field("onStageCompleted", &TrashChore::onStageCompleted)
        .Field("currentTrashID", &TrashChore::currentTrashID)
        .Method("CheckCompletion", &TrashChore::CheckCompletion);
    if (!drain) return;
    c.Field("waterStroke", &TrashChore::waterStroke)
        .Field("waterInTab", &TrashChore::waterInTab)
        .Field("tabAudio", &TrashChore::tabAudio)
        .Method("DisposeWater", &TrashChore::DisposeWater);
}
