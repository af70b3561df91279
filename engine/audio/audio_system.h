#pragma once

#include "engine/audio/mixer_library.h"

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace engine {

// One sound started on a mixer channel. Channels are reused, so a voice also carries the
// serial of the start that made it: once its sound ended and the channel went to another
// sound, the old voice no longer reaches it.
struct Voice {
    int channel = -1;
    uint64_t serial = 0;  // 0 never names a sound

    explicit operator bool() const { return serial != 0; }
};

// The game's one mixer, opened on first use and kept open for the whole run (clips are held in
// the format it was opened with). Headless runs, and machines without a sound device, use
// SDL's silent "dummy" driver, which still mixes in real time, so the same code runs in CI.
class AudioSystem {
  public:
    static AudioSystem& Get();
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // Opens the mixer the first time; false when no sound can be made at all (logged once,
    // and not tried again).
    bool EnsureOpen();
    // With a window: starts opening the sound device on a thread of its own, since probing a
    // real device can take a tenth of a second, while the window and the first scene are
    // made. EnsureOpen waits for it. Headless runs open the silent driver as they need it.
    void OpenInBackground();
    bool isOpen() const { return open_; }
    // The SDL audio driver in use ("dummy", "pulseaudio", ...), empty while closed.
    const std::string& driver() const { return driver_; }
    // The mixer's calls; only while open.
    const MixerLibrary& mixer() const { return *mix_; }
    // Bytes of mixed sound per second of playback in the mixer's format.
    int bytesPerSecond() const { return bytesPerSecond_; }

    // The player's sound switch. While muted, looping sounds play on silently (so they are
    // heard again once the switch is back on) and one-shot sounds are not started at all.
    void SetMasterMute(bool muted);
    bool masterMuted() const { return masterMuted_; }

    // Starts chunk on a free channel at volume 0..MIX_MAX_VOLUME; an empty voice when it
    // could not start (logged) or, while muted, when it is a one-shot. Each sound that is
    // heard is logged ("Sound: <clip>"). When every channel is busy the oldest one-shot sound gives
    // way; looping sounds are never cut off.
    Voice Start(Mix_Chunk* chunk, bool loop, int volume, const std::string& clipName);
    bool IsPlaying(Voice voice) const;
    // Is some channel playing this chunk now?
    bool IsMixing(const Mix_Chunk* chunk) const;
    void SetVolume(Voice voice, int volume);
    void Stop(Voice voice);
    void StopAll();

    // At exit: stops every sound and lets the sound device go with the process. Closing the
    // device would wait for its thread to play out what it last mixed (two chunks, plus the
    // chunk it is in: up to 70 ms on the silent driver) for sound nobody hears. The mixer
    // stays usable, so clips freed after this are freed safely.
    void StopForExit();

    static constexpr int kInitialChannels = 16;
    static constexpr int kMaxChannels = 64;

  private:
    AudioSystem() = default;
    bool OpenWith(const char* driver, std::string& error, bool applySwitch = true);
    bool Owns(Voice voice) const;
    int FreeChannel();

    struct ChannelUse {
        uint64_t serial = 0;
        bool loop = false;
    };

    const MixerLibrary* mix_ = nullptr;  // set by the open
    std::thread opening_;                // the background open, joined by EnsureOpen
    bool openedInBackground_ = false;
    std::string backgroundError_;
    bool tried_ = false;
    bool open_ = false;
    bool masterMuted_ = false;
    std::string driver_;
    int bytesPerSecond_ = 0;
    uint64_t nextSerial_ = 1;
    std::vector<ChannelUse> channels_;
};

}  // namespace engine
