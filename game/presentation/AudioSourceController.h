#pragma once

#include "engine/assets/registry.h"
#include "engine/core/component.h"

namespace engine {
class AudioSource;
}

// Keeps one audio source in step with the player's sound switch: muted at volume 0 while the
// sound is off, at full volume while it is on, re-read whenever the settings panel is used.
// With isAdDelay the source starts a quarter of a second after it becomes active.
class AudioSourceController : public engine::Component {
    ENGINE_COMPONENT(AudioSourceController, "AudioSourceController")

    bool isAdDelay = false;

    void OnEnable() override;
    void OnDisable() override;
    void ChangeAudioState();
    void ToggleMute(bool mute);

  private:
    engine::AudioSource* source_ = nullptr;
};
