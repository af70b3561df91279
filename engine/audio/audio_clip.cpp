#include "engine/audio/audio_clip.h"

#include <unordered_map>

#include "engine/assets/asset_paths.h"
#include "engine/audio/audio_system.h"
#include "engine/core/log.h"

namespace engine {

namespace {

// Failed names stay in the cache as null, so a missing sound asked for on every tap is
// reported once.
std::unordered_map<std::string, AudioClipPtr>& Cache() {
    static std::unordered_map<std::string, AudioClipPtr> cache;
    return cache;
}

AudioClipPtr Read(const std::string& name) {
    AudioSystem& audio = AudioSystem::Get();
    if (!audio.EnsureOpen()) return nullptr;  // already logged, once
    std::string refusal;
    auto path = AssetPaths::Resolve(name, ".wav", &refusal);
    if (!path) {
        if (refusal.empty())
            Log::Error("Sound '" + name + "' not found: no asset folder has " + name + ".wav");
        return nullptr;
    }
    Mix_Chunk* chunk = Mix_LoadWAV(path->string().c_str());
    if (!chunk) {
        Log::Error("Sound '" + name + "' could not be read from " + path->string() + ": " +
                   Mix_GetError());
        return nullptr;
    }
    if (chunk->alen == 0) {
        Mix_FreeChunk(chunk);
        Log::Error("Sound '" + name + "' in " + path->string() + " holds no samples");
        return nullptr;
    }
    const float length = static_cast<float>(static_cast<double>(chunk->alen) /
                                            static_cast<double>(audio.bytesPerSecond()));
    return std::make_shared<AudioClip>(name, chunk, length);
}

}  // namespace

AudioClip::AudioClip(std::string name, Mix_Chunk* chunk, float length)
    : name_(std::move(name)), chunk_(chunk), length_(length) {}

AudioClip::~AudioClip() {
    Mix_FreeChunk(chunk_);
}

AudioClipPtr AudioClip::Load(const std::string& name) {
    auto& cache = Cache();
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    AudioClipPtr clip = Read(name);
    cache.emplace(name, clip);
    return clip;
}

void AudioClip::ClearCache() {
    Cache().clear();
}

}  // namespace engine
