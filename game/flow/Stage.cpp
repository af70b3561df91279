#include "game/flow/Stage.h"

#include "engine/assets/field_codec.h"
#include "engine/camera/camera.h"
#include "engine/core/game_object.h"
#include "engine/tween/tweens.h"
#include "game/base/Extensions.h"
#include "game/base/PlayerPrefsManager.h"
#include "game/base/ServiceHooks.h"
#include "game/flow/Level.h"
#include "game/flow/Task.h"
#include "game/hud/UIManager.h"

using engine::GameObject;

void Stage::Start() {
    // The first task has already started; now settle which view of the area shows.
    GameObject* main = MainStepView.Get();
    GameObject* activity = ActivityStepView.Get();
    if (main && activity) {
        main->SetActive(true);
        activity->SetActive(!main->activeInHierarchy());
    }
}

void Stage::LoadStage(Level* level) {
    _currentLevel = level;
    taskId = -1;
    LoadNextTask();
}

void Stage::LoadNextTask() {
    ++taskId;
    if (taskId < static_cast<int>(_tasks.size())) {
        Task* next = _tasks[taskId].Get();
        if (taskId > 0) {
            if (Task* previous = _tasks[taskId - 1].Get()) {
                previous->OnTaskComplete(taskId);
                // Tasks that share a group leave it on screen.
                GameObject* previousParent = previous->parentObject.Get();
                GameObject* nextParent = next ? next->parentObject.Get() : nullptr;
                if (previousParent && previousParent != nextParent)
                    previousParent->SetActive(false);
            }
        }
        if (next) {
            next->gameObject().SetActive(true);
            next->StartTask(this);
        }
        return;
    }
    PlayerPrefsManager::SetIsCleanListActive(false);
    if (_currentLevel) _currentLevel->LoadNextStage(1.0f);
}

void Stage::LoadTaskWithDelay(float delay) {
    engine::Tweens::DelayedCall(this, delay, [this] { LoadNextTask(); });
}

void Stage::ChangeActivityView(bool value) {
    engine::Image* fade = UIManager::FadeImage();
    Extensions::FadeOut(
        fade,
        [this, value] {
            ShowViews(value);
            engine::Tweens::DelayedCall(this, 0.25f, [this] {
                engine::Image* fadeAgain = UIManager::FadeImage();
                Extensions::FadeIn(
                    fadeAgain, [] { UIManager::HideFadeImage(); }, 0.25f);
            });
        },
        0.25f);
}

void Stage::ChangeActivityWithoutAnimation(bool value) {
    engine::Tweens::DelayedCall(this, 0.1f, [this, value] { ShowViews(value); });
}

void Stage::ShowViews(bool main) {
    if (GameObject* view = MainStepView.Get()) view->SetActive(main);
    if (GameObject* view = ActivityStepView.Get()) view->SetActive(!main);
}

void Stage::UpdateMainCamera(engine::Camera* camera) {
    _mainCamera = camera;
}
void Stage::UpdateOverlayCamera(engine::Camera* camera) {
    _overlayCamera = camera;
}

void Stage::ShowIntAd(float delayTime) {
    engine::Tweens::DelayedCall(this, delayTime, [] { ServiceHooks::ShowInterstitialWithCover(); });
}

Task* Stage::CurrentTask() const {
    if (taskId < 0 || taskId >= static_cast<int>(_tasks.size())) return nullptr;
    return _tasks[taskId].Get();
}

void Stage::Bind(engine::ClassBuilder<Stage>& c) {
    c.Field("_tasks", &Stage::_tasks)
        .Field("_mainCamera", &Stage::_mainCamera)
        .Field("_overlayCamera", &Stage::_overlayCamera)
        .Field("_sparkles", &Stage::_sparkles)
        .Field("MainStepView", &Stage::MainStepView)
        .Field("ActivityStepView", &Stage::ActivityStepView)
        .Method("LoadNextTask", &Stage::LoadNextTask)
        .Method("LoadTaskWithDelay", &Stage::LoadTaskWithDelay)
        .Method("ChangeActivityView", &Stage::ChangeActivityView)
        .Method("ChangeActivityWithoutAnimation", &Stage::ChangeActivityWithoutAnimation)
        .Method("ShowIntAd", &Stage::ShowIntAd);
}

ENGINE_REGISTER(Stage)
