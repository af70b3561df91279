#pragma once

#include <string>
#include <vector>

#include "engine/assets/registry.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

class LevelController;
class Stage;

// One area of the house: its stages, by resource name, in play order. Only one stage lives at
// a time; the level loads it, and throws it away behind a white fade when it is done. The
// finished stage stays on screen until the fade covers it, and the fade lifts once the next
// stage is there (half a second at the least). A switch asked while one is under way is
// ignored with a log line.
class Level : public engine::Component {
    ENGINE_COMPONENT(Level, "Level")

    std::vector<std::string> _stages;
    engine::Ref<Stage> _currentStage;  // checked: a stage may be destroyed from elsewhere
    LevelController* _levelController = nullptr;
    bool isInit = false;
    int stageID = 0;

    void StartLevel(LevelController* controller);
    void LoadNextStage(float waitTime);
    // The running stage has done its last task: the next stage index is stored now.
    void OnStageFinished();
    engine::Routine LoadStageAsync();

    // A stage switch is waiting, fading or loading.
    bool isSwitching() const { return switching_; }

  private:
    void SwitchStage();
    void OnCovered(engine::Ref<Stage> finished);
    engine::Routine RevealWhenLoaded();

    bool switching_ = false;
    int progressStoredFor_ = -1;  // the stage whose finish is stored
    bool loading_ = false;
};
