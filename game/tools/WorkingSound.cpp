/*
 * Drives a looping audio source from a fade level between 0 and 1. Awake fills in missing
 * references; each Update then asks Working whether the tool is in use, moves the level up or
 * down, and sets the volume from it.
 */
#include "game/tools/WorkingSound.h"

#include <algorithm>

#include "engine/assets/field_codec.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "game/tools/Tool.h"

void WorkingSound::Awake() {
    if (!source) source = gameObject().GetComponent<engine::AudioSource>();
    if (!tool) tool = gameObject().GetComponent<Tool>();
    // The loop is started and stopped here, not by the object's activation.
    if (engine::AudioSource* s = source.Get()) s->playOnAwake = false;
}

bool WorkingSound::Working() const {
    if (!engine::Input::GetMouseButton(0) || engine::Input::IsPointerOverUI()) return false;
    const Tool* t = tool.Get();
    // With no tool to ask, the finger alone decides.
    return !t || !t->CheckDisableMove();
}

void WorkingSound::Update() {
    engine::AudioSource* s = source.Get();
    if (!s) return;
    // Unscaled, so the fade does not depend on the game's time scale.
    const float dt = engine::Time::unscaledDeltaTime();
    if (Working()) {
        if (!s->isPlaying()) {
            s->SetLoop(true);
            // Silent before Play, so the loop cannot start at the last volume set.
            s->SetVolume(0);
            s->Play();
        }
        // With a 0.05 s fade, a 0.01 s frame adds 0.2; zero seconds means full level at once.
        level_ = fadeInSeconds > 0 ? std::min(1.0f, level_ + dt / fadeInSeconds) : 1.0f;
    } else if (s->isPlaying()) {
        level_ = fadeOutSeconds > 0 ? std::max(0.0f, level_ - dt / fadeOutSeconds) : 0.0f;
        if (level_ <= 0) s->Stop();
    } else {
        level_ = 0;
    }
    s->SetVolume(volume * level_);
}

void WorkingSound::OnDisable() {
    // A tool put away is silent at once; the source stops with its object anyway.
    level_ = 0;
}

void WorkingSound::Bind(engine::ClassBuilder<WorkingSound>& c) {
    c.Field("source", &WorkingSound::source)
        .Field("tool", &WorkingSound::tool)
        .Field("volume", &WorkingSound::volume)
        .Field("fadeInSeconds", &WorkingSound::fadeInSeconds)
        .Field("fadeOutSeconds", &WorkingSound::fadeOutSeconds);
}

ENGINE_REGISTER(WorkingSound)
