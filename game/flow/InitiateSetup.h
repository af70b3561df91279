#pragma once

#include <string>

#include "engine/assets/scene_event.h"
#include "game/flow/Task.h"

class TypewriterEffect;

// The intro of a stage: a text box grows in, the message is typed out, and a play button
// shows that the player taps (or that fires by itself after a few seconds).
class InitiateSetup : public Task {
    ENGINE_COMPONENT(InitiateSetup, "InitiateSetup")

    engine::SceneEvent onStageStarted;
    engine::SceneEvent onStageCompleted;  // wired in the stage to move it on
    engine::Ref<engine::GameObject> boxObject;
    std::string textToType;
    engine::Ref<TypewriterEffect> typewriterEffect;
    engine::Ref<engine::GameObject> playBtn;

    void StartTask(Stage* stage) override;
    // The intro leaves the screen when the stage moves on, so a later return to the overview
    // (where it plays) does not show its message and play button again.
    void OnTaskComplete(int taskID) override;
    // The play button and a tap during the intro; forceFully marks a skip by the player.
    void LoadNextScene(bool forceFully);

    PlayHint Hint() const override;

  private:
    void ShowPlayButton();
    bool playButtonShown_ = false;
};
