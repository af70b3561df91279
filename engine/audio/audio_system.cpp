#include "engine/audio/audio_system.h"

#include <SDL.h>

#include <algorithm>

#include "engine/core/application.h"
#include "engine/core/log.h"

namespace engine {

namespace {

// CD rate, 16-bit stereo: what the baked sounds are mixed into. 1024 frames (23 ms) is short
// enough that a tap and its sound feel like one event.
constexpr int kFrequency = 44100;
constexpr int kOutputChannels = 2;
constexpr int kChunkFrames = 1024;

}  // namespace

AudioSystem& AudioSystem::Get() {
    static AudioSystem system;
    return system;
}

AudioSystem::~AudioSystem() {
    StopForExit();
}

void AudioSystem::OpenInBackground() {
    if (tried_ || opening_.joinable() || Application::isHeadless()) return;
    // Nothing else touches the sound system until EnsureOpen has joined this thread.
    opening_ = std::thread([this] {
        openedInBackground_ = OpenWith(nullptr, backgroundError_, false);
        // SDL keeps per-thread data (its error text) for every thread that calls it, and
        // frees it by itself only for threads it made.
        SDL_TLSCleanup();
    });
}

bool AudioSystem::EnsureOpen() {
    if (tried_) return open_;
    tried_ = true;
    std::string error;
    if (opening_.joinable()) {
        opening_.join();
        if (openedInBackground_) {
            mix_->MasterVolume(masterMuted_ ? 0 : MIX_MAX_VOLUME);  // the switch as it is now
            return true;
        }
        Log::Warning("No sound device (" + backgroundError_ +
                     "); sounds play on the silent dummy driver");
    } else if (!Application::isHeadless()) {
        if (OpenWith(nullptr, error)) return true;
        Log::Warning("No sound device (" + error + "); sounds play on the silent dummy driver");
    }
    if (OpenWith("dummy", error)) return true;
    Log::Error("Sound is off: the mixer could not be opened (" + error + ")");
    return false;
}

bool AudioSystem::OpenWith(const char* driverName, std::string& error, bool applySwitch) {
    // Override, so a driver named in the environment cannot make a headless run audible.
    if (driverName) SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, driverName, SDL_HINT_OVERRIDE);
    mix_ = MixerLibrary::Load(error);
    if (!mix_) return false;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return false;
    }
    if (mix_->OpenAudio(kFrequency, AUDIO_S16SYS, kOutputChannels, kChunkFrames) != 0) {
        error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    int frequency = 0, outputChannels = 0;
    Uint16 format = 0;
    mix_->QuerySpec(&frequency, &format, &outputChannels);
    bytesPerSecond_ = frequency * outputChannels * static_cast<int>(SDL_AUDIO_BITSIZE(format) / 8);
    const char* current = SDL_GetCurrentAudioDriver();
    driver_ = current ? current : "";
    channels_.assign(kInitialChannels, {});
    mix_->AllocateChannels(kInitialChannels);
    // The opening thread reads nothing of the game's: the sound switch goes on after it.
    if (applySwitch) mix_->MasterVolume(masterMuted_ ? 0 : MIX_MAX_VOLUME);
    open_ = true;
    return true;
}

void AudioSystem::SetMasterMute(bool muted) {
    masterMuted_ = muted;
    if (opening_.joinable()) return;  // applied once the device is open
    if (open_) mix_->MasterVolume(muted ? 0 : MIX_MAX_VOLUME);
}

int AudioSystem::FreeChannel() {
    const int count = static_cast<int>(channels_.size());
    for (int i = 0; i < count; ++i)
        if (!mix_->Playing(i)) return i;
    if (count < kMaxChannels) {
        const int grown = std::min(count * 2, kMaxChannels);
        mix_->AllocateChannels(grown);
        channels_.resize(static_cast<size_t>(grown));
        return count;
    }
    // A busy scene (or a headless run racing ahead of the real-time mixer): the one-shot that
    // has played longest is the one the player will miss least.
    int oldest = -1;
    for (int i = 0; i < count; ++i) {
        const ChannelUse& use = channels_[static_cast<size_t>(i)];
        if (use.loop) continue;
        if (oldest < 0 || use.serial < channels_[static_cast<size_t>(oldest)].serial) oldest = i;
    }
    if (oldest >= 0) mix_->HaltChannel(oldest);
    return oldest;
}

Voice AudioSystem::Start(Mix_Chunk* chunk, bool loop, int volume, const std::string& clipName) {
    if (!chunk || !EnsureOpen()) return {};
    // A one-shot started while the switch is off would be over before it could be heard.
    if (masterMuted_ && !loop) return {};
    const int channel = FreeChannel();
    if (channel < 0) {
        Log::Warning("Sound '" + clipName + "' skipped: all " + std::to_string(kMaxChannels) +
                     " channels hold looping sounds");
        return {};
    }
    // The volume goes on before the sound, so it never starts at the channel's old level.
    mix_->Volume(channel, volume);
    if (mix_->PlayChannelTimed(channel, chunk, loop ? -1 : 0, -1) < 0) {
        Log::Warning("Sound '" + clipName + "' could not start: " + SDL_GetError());
        return {};
    }
    const uint64_t serial = nextSerial_++;
    channels_[static_cast<size_t>(channel)] = {serial, loop};
    if (!masterMuted_) Log::Info("Sound: " + clipName);
    return {channel, serial};
}

bool AudioSystem::Owns(Voice voice) const {
    return voice && open_ && voice.channel >= 0 &&
           voice.channel < static_cast<int>(channels_.size()) &&
           channels_[static_cast<size_t>(voice.channel)].serial == voice.serial;
}

bool AudioSystem::IsPlaying(Voice voice) const {
    return Owns(voice) && mix_->Playing(voice.channel) != 0;
}

bool AudioSystem::IsMixing(const Mix_Chunk* chunk) const {
    if (!open_ || !chunk) return false;
    for (int channel = 0; channel < static_cast<int>(channels_.size()); ++channel)
        if (mix_->Playing(channel) && mix_->GetChunk(channel) == chunk) return true;
    return false;
}

void AudioSystem::SetVolume(Voice voice, int volume) {
    if (Owns(voice)) mix_->Volume(voice.channel, volume);
}

void AudioSystem::Stop(Voice voice) {
    if (Owns(voice)) mix_->HaltChannel(voice.channel);
}

void AudioSystem::StopAll() {
    if (opening_.joinable()) opening_.join();
    if (open_) mix_->HaltChannel(-1);
}

void AudioSystem::StopForExit() {
    if (opening_.joinable()) opening_.join();
    // Halting takes the device's lock: once it returns, the mixing thread reads no clip, and
    // with the volume at zero nothing more is mixed into the device.
    if (open_) {
        mix_->HaltChannel(-1);
        mix_->MasterVolume(0);
    }
}

}  // namespace engine
