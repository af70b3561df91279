#pragma once

#include <vector>

#include "engine/assets/registry.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Camera;
}
class Level;
class Task;

// The root of a stage asset: its tasks in play order, the cameras they frame, and the two
// views of the area (the overview and the close-up a chore is played in). Runs one task at a
// time; when none is left it asks its level for the next stage.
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

  private:
    void ShowViews(bool main);
};
