#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/assets/registry.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Camera;
}
class Level;
class StageEnd;
class Task;

// The root of a stage asset: its tasks in play order, the cameras they frame, and the two
// views of the area (the overview and the close-up a chore is played in). Runs one task at a
// time; when none is left it plays its ending (StageEnd), then asks its level for the next
// stage.
//
// Guards: a task that reports completion twice (twice in one frame, or a delayed move-on that
// comes due after the stage has moved past its task) is ignored with a log line, and so is
// anything that asks a finished stage for another task. Once the level has begun to switch
// stages, the stage's own view switches stand down: the level's fade owns the screen.
class Stage : public engine::Component {
    ENGINE_COMPONENT(Stage, "Stage")

    std::vector<engine::Ref<Task>> _tasks;
    engine::Ref<engine::Camera> _mainCamera;
    engine::Ref<engine::Camera> _overlayCamera;
    engine::Ref<engine::GameObject> _sparkles;
    int taskId = -1;
    engine::Ref<engine::GameObject> MainStepView;
    engine::Ref<engine::GameObject> ActivityStepView;
    Level* _currentLevel = nullptr;
    // The ending; none set: the StageEnd under the stage's root, if there is one.
    engine::Ref<StageEnd> _ending;

    void Start() override;

    void LoadStage(Level* level);
    void LoadNextTask();
    void LoadTaskWithDelay(float delay);
    // true shows MainStepView, false ActivityStepView, behind a white fade.
    void ChangeActivityView(bool value);
    void ChangeActivityWithoutAnimation(bool value);
    void UpdateMainCamera(engine::Camera* camera);
    void UpdateOverlayCamera(engine::Camera* camera);
    void ShowIntAd(float delayTime);

    // The task being played, or null between tasks.
    Task* CurrentTask() const;
    // The task being played is the stage's last (the ending comes next).
    bool IsOnLastTask() const;
    // Every task is done (the ending may still be playing).
    bool AllTasksDone() const { return tasksDone_; }
    // The ending is over: the level switches to the next stage after `wait` seconds.
    void FinishStage(float wait);
    bool isFinished() const { return finished_; }
    // The level has begun to take this stage off the screen.
    void Leave() { leaving_ = true; }
    bool isLeaving() const { return leaving_; }

  private:
    void ShowViews(bool main);
    void StartTaskAt(int index);
    StageEnd* Ending() const;
    std::string TaskName(int index) const;

    bool tasksDone_ = false;
    bool finished_ = false;
    bool leaving_ = false;
    bool startingTask_ = false;  // inside a task's StartTask: a move-on there is the task's own
    int64_t movedOnFrame_ = -1;
};
