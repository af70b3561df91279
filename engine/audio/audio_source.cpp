/*
 * Plays one main clip and overlapping one-shots through voices, which AudioSystem matches by
 * serial number before acting on them. Play and PlayOneShot turn volume, scale and mute into a
 * mixer level and keep the voice they get back. Later volume and mute changes reach the running
 * sounds through those kept voices, and disabling or destroying the source stops them.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_clip_codec.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace engine {

void AudioSource::SetClip(AudioClipPtr clip) {
    if (clip == clip_) return;
    // If the old voice's channel has since gone to another sound, the serials differ and that
    // sound plays on.
    AudioSystem::Get().Stop(voice_);
    voice_ = {};
    clip_ = std::move(clip);
}

void AudioSource::SetVolume(float volume) {
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    ApplyVolume();
}

void AudioSource::SetMute(bool mute) {
    mute_ = mute;
    ApplyVolume();
}

int AudioSource::MixVolume(float volumeScale) const {
    if (mute_) return 0;
    // Fields set from an asset are not clamped on the way in.
    const float level = std::clamp(volume_ * volumeScale, 0.0f, 1.0f);
    // MIX_MAX_VOLUME is 128, so volume 0.5 with scale 0.5 gives level 0.25 and returns 32.
    return static_cast<int>(std::lround(level * MIX_MAX_VOLUME));
}

void AudioSource::ApplyVolume() {
    AudioSystem& audio = AudioSystem::Get();
    audio.SetVolume(voice_, MixVolume(1));
    for (const OneShot& shot : oneShots_) audio.SetVolume(shot.voice, MixVolume(shot.volumeScale));
}

bool AudioSource::CanPlay() const {
    if (isActiveAndEnabled()) return true;
    Log::Warning("AudioSource on '" + gameObject().name() + "' cannot play while it is inactive");
    return false;
}

void AudioSource::Play() {
    if (!CanPlay()) return;
    AudioSystem& audio = AudioSystem::Get();
    audio.Stop(voice_);
    voice_ = {};
    if (!clip_) return;
    // The first chunk() call may wait for the sound device to open; a null chunk starts nothing.
    voice_ = audio.Start(clip_->chunk(), loop_, MixVolume(1), clip_->name());
}

void AudioSource::Stop() {
    AudioSystem& audio = AudioSystem::Get();
    audio.Stop(voice_);
    voice_ = {};
    for (const OneShot& shot : oneShots_) audio.Stop(shot.voice);
    oneShots_.clear();
}

void AudioSource::PlayOneShot(const AudioClipPtr& clip, float volumeScale) {
    if (!clip || !CanPlay()) return;
    AudioSystem& audio = AudioSystem::Get();
    // Finished one-shots are dropped here, before each new one, so the list does not grow with
    // every sound played.
    std::erase_if(oneShots_,
                  [&audio](const OneShot& shot) { return !audio.IsPlaying(shot.voice); });
    Voice voice = audio.Start(clip->chunk(), false, MixVolume(volumeScale), clip->name());
    if (voice) oneShots_.push_back({voice, volumeScale});
}

bool AudioSource::isPlaying() const {
    return AudioSystem::Get().IsPlaying(voice_);
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip_) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnDestroy() {
    Stop();
}

void AudioSource::Bind(ClassBuilder<AudioSource>& c) {
    c.Field("clip", &AudioSource::clip_)
        .Field("loop", &AudioSource::loop_)
        .Field("volume", &AudioSource::volume_)
        .Field("mute", &AudioSource::mute_)
        .Field("playOnAwake", &AudioSource::playOnAwake)
        .Method("Play", &AudioSource::Play)
        .Method("Stop", &AudioSource::Stop)
        .Method("PlayOneShot", ArgKind::String, [](AudioSource& source, const MethodArg& arg) {
            // A name not yet cached is read from disk during this call; a null clip is ignored by
            // PlayOneShot.
            source.PlayOneShot(AudioClip::Load(arg.s));
        });
}

}  // namespace engine

ENGINE_REGISTER(engine::AudioSource)
