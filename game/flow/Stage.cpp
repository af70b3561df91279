#include "game/flow/Stage.h"

#include "engine/assets/field_codec.h"
#include "engine/camera/camera.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/tween/tweens.h"
#include "game/base/Extensions.h"
#include "game/base/PlayerPrefsManager.h"
#include "game/base/ServiceHooks.h"
#include "game/flow/Level.h"
#include "game/flow/StageEnd.h"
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

std::string Stage::TaskName(int index) const {
    if (index >= 0 && index < static_cast<int>(_tasks.size()))
        if (const Task* task = _tasks[index].Get()) return task->gameObject().name();
    return "#" + std::to_string(index);
}

void Stage::LoadNextTask() {
    if (tasksDone_) {
        engine::Log::Warning(gameObject().name() +
                             ": every task is done; a further completion is ignored");
        return;
    }
    // A task that has just handed over cannot hand over again in the same frame; only the task
    // being started may (one that is done as soon as it starts).
    const int64_t frame = engine::Time::frameCount();
    if (taskId >= 0 && frame == movedOnFrame_ && !startingTask_) {
        engine::Log::Warning(gameObject().name() + ": task " + TaskName(taskId - 1) +
                             " reported complete twice; the second is ignored");
        return;
    }
    movedOnFrame_ = frame;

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
        if (next) StartTaskAt(taskId);
        return;
    }
    // The last task has no next one to hand over to: it is completed here, so its completion
    // is reported like every other task's (once: a chore that reported itself is left alone).
    if (taskId > 0)
        if (Task* last = _tasks[taskId - 1].Get()) last->OnTaskComplete(taskId);
    tasksDone_ = true;
    if (_currentLevel) _currentLevel->OnStageFinished();
    if (StageEnd* ending = Ending()) {
        ending->Play(*this);
        return;
    }
    FinishStage(1.0f);
}

void Stage::StartTaskAt(int index) {
    Task* task = _tasks[index].Get();
    const bool outer = startingTask_;
    startingTask_ = true;
    task->gameObject().SetActive(true);
    task->StartTask(this);
    startingTask_ = outer;
}

StageEnd* Stage::Ending() const {
    if (StageEnd* ending = _ending.Get()) return ending;
    return gameObject().GetComponentInChildren<StageEnd>(/*includeInactive=*/true);
}

void Stage::FinishStage(float wait) {
    if (finished_) {
        engine::Log::Warning(gameObject().name() + ": the stage is already finished");
        return;
    }
    finished_ = true;
    // Cleared only now: a choice of looks offered by the ending still sees a clean-list replay.
    PlayerPrefsManager::SetIsCleanListActive(false);
    if (_currentLevel) _currentLevel->LoadNextStage(wait);
}

bool Stage::IsOnLastTask() const {
    return !tasksDone_ && taskId == static_cast<int>(_tasks.size()) - 1;
}

void Stage::LoadTaskWithDelay(float delay) {
    // The move-on belongs to the task running now; if the stage has moved past that task by the
    // time it comes due (the task asked twice), it is dropped.
    const int askedBy = taskId;
    engine::Tweens::DelayedCall(this, delay, [this, askedBy] {
        if (taskId != askedBy) {
            engine::Log::Warning(gameObject().name() + ": task " + TaskName(askedBy) +
                                 " asked to move on after the stage had moved past it; ignored");
            return;
        }
        LoadNextTask();
    });
}

void Stage::ChangeActivityView(bool value) {
    if (leaving_) return;  // the level's fade owns the screen now
    // The fade's tween belongs to the HUD's image, which outlives the stage: its callbacks hold
    // the stage by a checked reference.
    const engine::Ref<Stage> self(this);
    Extensions::FadeOut(
        UIManager::FadeImage(),
        [self, value] {
            Stage* stage = self.Get();
            if (!stage || stage->leaving_) return;
            stage->ShowViews(value);
            engine::Tweens::DelayedCall(stage, 0.25f, [self] {
                if (Stage* s = self.Get(); !s || s->leaving_) return;
                Extensions::FadeIn(
                    UIManager::FadeImage(), [] { UIManager::HideFadeImage(); }, 0.25f);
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
        .Field("_ending", &Stage::_ending)
        .Method("LoadNextTask", &Stage::LoadNextTask)
        .Method("LoadTaskWithDelay", &Stage::LoadTaskWithDelay)
        .Method("ChangeActivityView", &Stage::ChangeActivityView)
        .Method("ChangeActivityWithoutAnimation", &Stage::ChangeActivityWithoutAnimation)
        .Method("ShowIntAd", &Stage::ShowIntAd);
}

ENGINE_REGISTER(Stage)
