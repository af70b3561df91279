#pragma once

#include <SDL_mixer.h>

#include <string>

namespace engine {

// The SDL_mixer calls the game makes, found in the library when the sound system first opens
// rather than linked into the program: the library and the decoders it brings along (MIDI,
// MOD, MP3, Ogg, FLAC, Opus and their own libraries) take longer to load than the rest of the
// start does before the first frame, and a headless run may make no sound at all.
struct MixerLibrary {
    int (*OpenAudio)(int frequency, Uint16 format, int channels, int chunkSize) = nullptr;
    int (*QuerySpec)(int* frequency, Uint16* format, int* channels) = nullptr;
    int (*AllocateChannels)(int count) = nullptr;
    int (*MasterVolume)(int volume) = nullptr;
    int (*Playing)(int channel) = nullptr;
    int (*HaltChannel)(int channel) = nullptr;
    int (*Volume)(int channel, int volume) = nullptr;
    int (*PlayChannelTimed)(int channel, Mix_Chunk* chunk, int loops, int ticks) = nullptr;
    Mix_Chunk* (*LoadWAV_RW)(SDL_RWops* source, int freeSource) = nullptr;
    void (*FreeChunk)(Mix_Chunk* chunk) = nullptr;
    Mix_Chunk* (*GetChunk)(int channel) = nullptr;

    // The library, loaded on the first call (from any thread) and kept to the end of the
    // process; null when it or one of its calls cannot be found, with the reason in error.
    static const MixerLibrary* Load(std::string& error);
};

}  // namespace engine
