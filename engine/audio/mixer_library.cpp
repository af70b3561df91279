/*
 * Looks up the SDL_mixer functions by name at run time and hands out one table of pointers to
 * them. Load has LoadOnce build the table on the first call, and LoadOnce fills it through Find,
 * one entry per function. The outcome is kept either way, so a failed load is not tried again and
 * later callers get the same error text.
 */
#include "engine/audio/mixer_library.h"

#include <SDL.h>

namespace engine {

namespace {

#if defined(_WIN32)
constexpr const char* kLibraryFile = "SDL2_mixer.dll";
#elif defined(__APPLE__)
constexpr const char* kLibraryFile = "libSDL2_mixer-2.0.0.dylib";
#elif defined(__ANDROID__)
constexpr const char* kLibraryFile = "libSDL2_mixer.so";
#else
constexpr const char* kLibraryFile = "libSDL2_mixer-2.0.so.0";
#endif

struct Loaded {
    MixerLibrary calls;
    std::string error;  // empty once every call is found
};

// Call is deduced from the table's field, so the cast takes its signature from there. Nothing
// checks that signature against the library, so each name must be paired with the right field.
template <typename Call>
bool Find(void* library, const char* name, Call& call, std::string& error) {
    call = reinterpret_cast<Call>(SDL_LoadFunction(library, name));
    if (!call) error = std::string(kLibraryFile) + " has no " + name;
    return call != nullptr;
}

Loaded LoadOnce() {
    Loaded loaded;
    // Kept loaded for the whole run: clips and the mixing thread use it until the process ends.
    void* library = SDL_LoadObject(kLibraryFile);
    if (!library) {
        loaded.error = SDL_GetError();
        return loaded;
    }
    MixerLibrary& c = loaded.calls;
    std::string& e = loaded.error;
    // The chain stops at the first function not found, so the error names that one, and it stays
    // empty when all are found.
    const bool all = Find(library, "Mix_OpenAudio", c.OpenAudio, e) &&
                     Find(library, "Mix_QuerySpec", c.QuerySpec, e) &&
                     Find(library, "Mix_AllocateChannels", c.AllocateChannels, e) &&
                     Find(library, "Mix_MasterVolume", c.MasterVolume, e) &&
                     Find(library, "Mix_Playing", c.Playing, e) &&
                     Find(library, "Mix_HaltChannel", c.HaltChannel, e) &&
                     Find(library, "Mix_Volume", c.Volume, e) &&
                     Find(library, "Mix_PlayChannelTimed", c.PlayChannelTimed, e) &&
                     Find(library, "Mix_LoadWAV_RW", c.LoadWAV_RW, e) &&
                     Find(library, "Mix_FreeChunk", c.FreeChunk, e) &&
                     Find(library, "Mix_GetChunk", c.GetChunk, e);
    // Pointers found before the miss dangle after this, but the error is set by then, so Load
    // gives out no table.
    if (!all) SDL_UnloadObject(library);
    return loaded;
}

}  // namespace

const MixerLibrary* MixerLibrary::Load(std::string& error) {
    // Never freed: clips freed while the program ends still call it.
    static const Loaded* loaded = new Loaded(LoadOnce());
    if (!loaded->error.empty()) {
        error = loaded->error;
        return nullptr;
    }
    return &loaded->calls;
}

}  // namespace engine
