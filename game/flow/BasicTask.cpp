/*
 * Runs a tappable card: it pops in, becomes clickable, and on a tap pops out and asks the stage
 * for the next task. The clickable flag and the collider are switched together, so input and the
 * play hint agree on when a tap counts. The fade and the clean-list step are separate services
 * that do not touch this state.
 */
#include "game/flow/BasicTask.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/collider2d.h"
#include "engine/prefs/prefs_store.h"
#include "engine/tween/tweens.h"
#include "engine/ui/image.h"
#include "game/base/Extensions.h"
#include "game/base/PlayerPrefsManager.h"
#include "game/flow/Stage.h"
#include "game/hud/UIManager.h"
#include "game/presentation/MoveUpDownLoop.h"

void BasicTask::OnEnable() {
    // Not tappable before it has popped in.
    SetColliderEnabled(false);
}

void BasicTask::StartTask(Stage* stage) {
    Task::StartTask(stage);
    isClickable = false;
    // The card accepts taps only from this callback on, when the pop-in has ended; onStart below
    // is raised earlier, while it is still popping in.
    Extensions::PopInTask(
        &transform(),
        [this] {
            isClickable = true;
            SetColliderEnabled(true);
        },
        scaleAdjustment);
    onStart.Invoke();
    // Added only when absent, so starting the task again does not stack a second bobbing
    // component.
    if (!gameObject().GetComponent<MoveUpDownLoop>()) gameObject().AddComponent<MoveUpDownLoop>();
}

void BasicTask::Close() {
    if (!isClickable) return;
    // Cleared before the pop-out starts, so a second tap during it returns above and the stage is
    // advanced only once.
    isClickable = false;
    SetColliderEnabled(false);
    PlayClickSound();
    Extensions::PopOut(&transform(), [this] {
        if (_stage) _stage->LoadNextTask();
    });
}

void BasicTask::TaskChangeAnimation() {
    // The whole fade lives on the HUD's image and reaches nothing of the card, which may be gone
    // before the fade ends.
    Extensions::FadeOut(
        UIManager::FadeImage(),
        [] {
            // Holds the faded state for 0.5 s, counted from the end of the fade-out, before fading
            // back. The image is hidden only after the fade-in.
            engine::Tweens::DelayedCall(UIManager::FadeImage(), 0.5f, [] {
                Extensions::FadeIn(
                    UIManager::FadeImage(), [] { UIManager::HideFadeImage(); }, 0.25f);
            });
        },
        0.25f);
}

void BasicTask::Level2CleanList() {
    if (PlayerPrefsManager::Level2CleanListExecuted()) return;
    // Marked before looking at the clean list, so the one-time step is used up even if the list
    // was not active at that moment.
    PlayerPrefsManager::MarkLevel2CleanListExecuted();  // flushes at once
    if (PlayerPrefsManager::IsCleanListActive()) PlayerPrefsManager::SetIsCleanListActive(false);
}

Task::PlayHint BasicTask::Hint() const {
    if (!isClickable) return {};
    return PlayHint::Tap(transform().position(), "tap the card " + gameObject().name(),
                         "clickable");
}

void BasicTask::SetColliderEnabled(bool enabled) {
    // A card without a collider is accepted; isClickable alone then guards Close.
    if (auto* collider = gameObject().GetComponent<engine::Collider2D>())
        collider->SetEnabled(enabled);
}

void BasicTask::Bind(engine::ClassBuilder<BasicTask>& c) {
    c.Base<Task>()
        .Field("onStart", &BasicTask::onStart)
        .Field("scaleAdjustment", &BasicTask::scaleAdjustment)
        .Method("Close", &BasicTask::Close)
        .Method("TaskChangeAnimation", &BasicTask::TaskChangeAnimation)
        .Method("Level2CleanList", &BasicTask::Level2CleanList);
}

ENGINE_REGISTER(BasicTask)
