#pragma once

#include <vector>

#include "engine/assets/registry.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_system.h"
#include "engine/core/component.h"

namespace engine {

// Plays a clip from a scene object. A muted source goes on playing (and reports so) at
// volume 0, so unmuting picks the sound up where it is. Switching the source off, or its
// object, stops everything it plays.
class AudioSource : public Component {
    ENGINE_COMPONENT(AudioSource, "AudioSource")

    // Plays the clip each time the source becomes active and enabled: an object switched on
    // to make its sound.
    bool playOnAwake = true;

    const AudioClipPtr& clip() const { return clip_; }
    // A different clip stops the one playing.
    void SetClip(AudioClipPtr clip);
    bool loop() const { return loop_; }
    // Takes effect at the next Play.
    void SetLoop(bool loop) { loop_ = loop; }
    float volume() const { return volume_; }
    // Clamped to 0..1; applies at once to what is playing.
    void SetVolume(float volume);
    bool mute() const { return mute_; }
    void SetMute(bool mute);

    // Starts the clip from its beginning (again, if it was playing).
    void Play();
    // Stops the clip and every one-shot of this source.
    void Stop();
    // Plays clip once over whatever else plays, at volume x volumeScale; the source's clip
    // is left alone.
    void PlayOneShot(const AudioClipPtr& clip, float volumeScale = 1);
    // True while the clip plays; one-shots do not count.
    bool isPlaying() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    struct OneShot {
        Voice voice;
        float volumeScale = 1;
    };

    bool CanPlay() const;
    int MixVolume(float volumeScale) const;
    void ApplyVolume();

    AudioClipPtr clip_;
    bool loop_ = false;
    float volume_ = 1;
    bool mute_ = false;
    Voice voice_;
    std::vector<OneShot> oneShots_;
};

}  // namespace engine
