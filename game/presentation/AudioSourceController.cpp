/*
 * Applies the player's sound setting to the audio source on the same object, at activation and
 * again on each handleAudios event until deactivation. ChangeAudioState reads the setting and
 * passes its inverse to ToggleMute, which sets volume and mute flag together.
 */
#include "game/presentation/AudioSourceController.h"

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/tween/tweens.h"
#include "game/base/EventsManager.h"
#include "game/base/SettingsState.h"

void AudioSourceController::OnEnable() {
    // Must come before the first ChangeAudioState below, which only logs a warning while source_
    // is null.
    source_ = gameObject().GetComponent<engine::AudioSource>();
    EventsManager::handleAudios.Subscribe(
        EventHandler::Method(*this, &AudioSourceController::ChangeAudioState));
    ChangeAudioState();
    if (isAdDelay)
        engine::Tweens::DelayedCall(this, 0.25f, [this] {
            // Checked when the delay ends, as the object may have been switched off in the
            // meantime.
            if (source_ && gameObject().activeInHierarchy()) source_->Play();
        });
}

void AudioSourceController::OnDisable() {
    EventsManager::handleAudios.Unsubscribe(
        EventHandler::Method(*this, &AudioSourceController::ChangeAudioState));
}

void AudioSourceController::ChangeAudioState() {
    if (!source_) {
        engine::Log::Warning("AudioSourceController on '" + gameObject().name() +
                             "' has no audio source");
        return;
    }
    ToggleMute(!SettingsState::SoundState());
}

void AudioSourceController::ToggleMute(bool mute) {
    if (!source_) return;
    // Unmuting sets full volume, not the volume the source had before.
    source_->SetVolume(mute ? 0.0f : 1.0f);
    source_->SetMute(mute);
}

void AudioSourceController::Bind(engine::ClassBuilder<AudioSourceController>& c) {
    c.Field("isAdDelay", &AudioSourceController::isAdDelay)
        .Method("ChangeAudioState", &AudioSourceController::ChangeAudioState)
        .Method("ToggleMute", &AudioSourceController::ToggleMute);
}

ENGINE_REGISTER(AudioSourceController)
