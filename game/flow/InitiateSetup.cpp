/*
 * Plays an introduction: a box scales up, a message is typed into it, the play button appears, and
 * the stage completes on a press or after a timeout. Each step starts the next from its completion
 * callback. isCompleted is the shared gate: the delayed steps check it, so skipping early stops
 * the chain from carrying on behind the finished stage.
 */
#include "game/flow/InitiateSetup.h"

#include "engine/assets/field_codec.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/tween/tweens.h"
#include "engine/ui/text.h"
#include "game/flow/TypewriterEffect.h"

void InitiateSetup::StartTask(Stage* stage) {
    Task::StartTask(stage);
    playButtonShown_ = false;
    onStageStarted.Invoke();
    engine::Tweens::DelayedCall(this, 0.5f, [this] {
        engine::GameObject* box = boxObject.Get();
        // Without a box the chain stops here: no typing, no button and no timeout, so only a call
        // to LoadNextScene completes the stage.
        if (!box) return;
        engine::Tweens::Scale(box->transform(), engine::Vec3::One(), 0.75f)
            .SetEase(engine::Ease::OutBack)
            .OnComplete(engine::WhileAlive(this, [this] {
                // The player may have skipped while the box was still growing; typing must not
                // start over the finished text.
                if (isCompleted) return;
                if (TypewriterEffect* typer = typewriterEffect.Get())
                    typer->StartTyping(textToType,
                                       engine::WhileAlive(this, [this] { ShowPlayButton(); }));
                else
                    ShowPlayButton();
            }));
    });
}

void InitiateSetup::OnTaskComplete(int taskID) {
    Task::OnTaskComplete(taskID);
    gameObject().SetActive(false);
}

void InitiateSetup::ShowPlayButton() {
    engine::GameObject* button = playBtn.Get();
    if (button) {
        button->SetActive(true);
        // Set only when there is a button to show; without one, the hint reports busy until the
        // stage completes.
        playButtonShown_ = true;
        // The button is a separate object that may be destroyed during its 0.75 s scale, so it is
        // looked up again before the endless pulse between 0.8 and 0.9 starts.
        const engine::Ref<engine::GameObject> buttonRef(button);
        engine::Tweens::Scale(button->transform(), 0.8f, 0.75f).OnComplete([buttonRef] {
            if (engine::GameObject* b = buttonRef.Get())
                engine::Tweens::Scale(b->transform(), 0.9f, 0.75f)
                    .SetLoops(-1, engine::LoopType::Yoyo);
        });
    }
    // Runs even without a button, so the stage still moves on 4.5 s after this point.
    engine::Tweens::DelayedCall(this, 4.5f, [this] {
        if (!isCompleted) LoadNextScene(false);
    });
}

void InitiateSetup::LoadNextScene(bool forceFully) {
    if (isCompleted) return;
    // Set before anything else, so a press and the timeout cannot both raise onStageCompleted.
    isCompleted = true;
    if (TypewriterEffect* typer = typewriterEffect.Get()) {
        typer->StopTyping();
        // Typing may have been cut off halfway, so the whole message is put in place.
        if (engine::Text* text = typer->targetText.Get()) text->SetText(textToType);
    }
    // A forced call before the button is up takes the delayed path below; the timeout, or a forced
    // call once the button is up, completes at once.
    if (!forceFully || playButtonShown_) {
        onStageCompleted.Invoke();
        return;
    }
    // The player skipped the typing: leave the whole message readable for a second.
    engine::Tweens::DelayedCall(this, 1.0f, [this] { onStageCompleted.Invoke(); });
}

Task::PlayHint InitiateSetup::Hint() const {
    // The play button is a UI button the bot finds on its own.
    PlayHint hint;
    hint.progress =
        std::string(playButtonShown_ ? "button" : "typing") + (isCompleted ? "/done" : "");
    // Busy covers the box and typing phases, when there is nothing to press yet.
    hint.busy = !playButtonShown_ && !isCompleted;
    return hint;
}

void InitiateSetup::Bind(engine::ClassBuilder<InitiateSetup>& c) {
    c.Base<Task>()
        .Field("onStageStarted", &InitiateSetup::onStageStarted)
        .Field("onStageCompleted", &InitiateSetup::onStageCompleted)
        .Field("boxObject", &InitiateSetup::boxObject)
        .Field("textToType", &InitiateSetup::textToType)
        .Field("typewriterEffect", &InitiateSetup::typewriterEffect)
        .Field("playBtn", &InitiateSetup::playBtn)
        .Method("LoadNextScene", &InitiateSetup::LoadNextScene);
}

ENGINE_REGISTER(InitiateSetup)
