#include "game/flow/Level.h"

#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/texture.h"
#include "engine/scene/scene_manager.h"
#include "engine/tween/tweens.h"
#include "engine/ui/image.h"
#include "game/base/Extensions.h"
#include "game/base/PlayerPrefsManager.h"
#include "game/base/ServiceHooks.h"
#include "game/flow/Stage.h"
#include "game/hud/UIManager.h"

namespace {
constexpr int kGameplayScene = 2;
}

void Level::StartLevel(LevelController* controller) {
    _levelController = controller;
    isInit = true;
    LoadNextStage(0);
}

void Level::LoadNextStage(float waitTime) {
    if (switching_) {
        engine::Log::Warning(gameObject().name() +
                             ": a stage switch was asked while one is under way; ignored");
        return;
    }
    switching_ = true;
    engine::Tweens::DelayedCall(this, waitTime, [this] { SwitchStage(); });
}

void Level::SwitchStage() {
    ServiceHooks::ShowBanner();
    Stage* current = _currentStage.Get();
    if (!current) {
        // The first stage of this scene: no fade, and the stored index stays.
        StartRoutine(LoadStageAsync());
        return;
    }
    // The stage's own view fades stand down; this fade alone owns the screen from here.
    current->Leave();
    engine::Image* fade = UIManager::FadeImage();
    if (fade) engine::Tweens::KillTarget(fade);
    const engine::Ref<Level> self(this);
    const engine::Ref<Stage> finished(current);
    Extensions::FadeOut(
        fade,
        [self, finished] {
            if (Level* level = self.Get()) level->OnCovered(finished);
        },
        0.25f);
}

void Level::OnStageFinished() {
    // Stored the moment the last task is done, not after the ending, the wait and the fade: a
    // run killed in between resumes at the next stage. Once per stage.
    if (progressStoredFor_ == stageID) return;
    progressStoredFor_ = stageID;
    PlayerPrefsManager::SetLevelStage(stageID + 1);
}

void Level::OnCovered(engine::Ref<Stage> finished) {
    // The screen is white: the finished stage can go now without a frame showing the gap.
    if (Stage* stage = finished.Get()) world().Destroy(&stage->gameObject());
    _currentStage = nullptr;
    OnStageFinished();
    StartRoutine(LoadStageAsync());
    StartRoutine(RevealWhenLoaded());
}

engine::Routine Level::RevealWhenLoaded() {
    // Timed from the end of the fade-out, and never over a stage that is still loading.
    engine::WaitForSecondsRealtime covered{0.5};
    co_await covered;
    engine::WaitUntil loaded{[this] { return !loading_; }};
    co_await loaded;
    Extensions::FadeIn(
        UIManager::FadeImage(), [] { UIManager::HideFadeImage(); }, 0.25f);
}

engine::Routine Level::LoadStageAsync() {
    loading_ = true;
    stageID = PlayerPrefsManager::LevelStage();
    if (stageID < 0 || stageID >= static_cast<int>(_stages.size())) {
        // Past the last stage (or a damaged stored index): the level starts over.
        if (stageID < 0)
            engine::Log::Warning("Stored stage index " + std::to_string(stageID) +
                                 " is out of range; starting the level over");
        PlayerPrefsManager::SetLevelStage(0);
        auto load = engine::SceneManager::Get().LoadSceneAsync(kGameplayScene);
        // A named awaitable: g++ 12 destroys some temporaries of a co_await twice.
        engine::WaitUntil reloaded{[load] { return load->isDone; }};
        co_await reloaded;
        co_return;
    }
    const std::string name = _stages[stageID];
    // The finished stage is gone by the time this stage's pictures decode: its own pictures go
    // first, those the two share stay.
    auto request = engine::Resources::LoadAsync(name, /*releaseUnusedFirst=*/true);
    engine::WaitUntil loaded{[request] { return request->isDone; }};
    co_await loaded;
    loading_ = false;
    switching_ = false;
    engine::GameObject* root =
        request->asset ? request->asset->Instantiate(world(), &transform()) : nullptr;
    Stage* stage = root ? root->GetComponent<Stage>() : nullptr;
    if (!stage) {
        if (root) world().Destroy(root);
        engine::Log::Error("Failed to load stage: " + name);
        co_return;
    }
    _currentStage = stage;
    root->SetActive(true);
    stage->LoadStage(this);
    // What was prepared and the build did not take goes too.
    engine::Resources::UnloadUnusedAssets();
    engine::Log::Info("Stage " + name + " started, " +
                      std::to_string(engine::Application::residentBytes() >> 20) +
                      " MiB resident: " + engine::Texture::HeldPixelsSummary());
}

void Level::Bind(engine::ClassBuilder<Level>& c) {
    c.Field("_stages", &Level::_stages);
}

ENGINE_REGISTER(Level)
