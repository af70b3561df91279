#include "engine/audio/audio_clip.h"

#include <fstream>
#include <iterator>
#include <unordered_map>

#include "engine/assets/asset_paths.h"
#include "engine/assets/resources.h"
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

// Clips nothing holds go with unused templates: every sound the run had played stayed mixed
// until its end, several MiB by the last stage of an area.
const bool kReleasedWithTemplates =
    (Resources::AddUnusedAssetsReleaser([](bool) { AudioClip::ReleaseUnused(); }), true);

AudioClipPtr Read(const std::string& name) {
    std::string refusal;
    auto path = AssetPaths::Resolve(name, ".wav", &refusal);
    if (!path) {
        if (refusal.empty())
            Log::Error("Sound '" + name + "' not found: no asset folder has " + name + ".wav");
        return nullptr;
    }
    const std::string file = path->string();
    std::vector<uint8_t> wave;
    if (std::ifstream in{*path, std::ios::binary})
        wave.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // Read as SDL reads it for the mixer later, so what would fail then is reported now.
    SDL_AudioSpec waveFormat;
    Uint8* samples = nullptr;
    Uint32 bytes = 0;
    if (!SDL_LoadWAV_RW(SDL_RWFromConstMem(wave.data(), static_cast<int>(wave.size())), 1,
                        &waveFormat, &samples, &bytes)) {
        Log::Error("Sound '" + name + "' could not be read from " + file + ": " + SDL_GetError());
        return nullptr;
    }
    SDL_FreeWAV(samples);
    const int frameBytes =
        waveFormat.channels * static_cast<int>(SDL_AUDIO_BITSIZE(waveFormat.format) / 8);
    if (bytes == 0 || frameBytes == 0 || waveFormat.freq <= 0) {
        Log::Error("Sound '" + name + "' in " + file + " holds no samples");
        return nullptr;
    }
    const float length =
        static_cast<float>(static_cast<double>(bytes) / frameBytes / waveFormat.freq);
    return std::make_shared<AudioClip>(name, file, std::move(wave), length);
}

}  // namespace

AudioClip::AudioClip(std::string name, std::string file, std::vector<uint8_t> wave, float length)
    : name_(std::move(name)), file_(std::move(file)), wave_(std::move(wave)), length_(length) {}

AudioClip::~AudioClip() {
    if (chunk_) mixer_->FreeChunk(chunk_);
}

Mix_Chunk* AudioClip::chunk() const {
    if (tried_) return chunk_;
    if (!AudioSystem::Get().EnsureOpen()) return nullptr;  // already logged, once
    tried_ = true;
    mixer_ = &AudioSystem::Get().mixer();
    chunk_ =
        mixer_->LoadWAV_RW(SDL_RWFromConstMem(wave_.data(), static_cast<int>(wave_.size())), 1);
    if (!chunk_)
        Log::Error("Sound '" + name_ + "' could not be mixed from " + file_ + ": " +
                   SDL_GetError());
    // The mixer converts a clip in a buffer sized for every step of the conversion (16-bit
    // mono to stereo goes through 32-bit floats: four times the file's samples) and keeps
    // that buffer, twice what the stereo samples need. The rest is given back.
    if (chunk_ && chunk_->allocated && chunk_->alen > 0)
        if (void* fitted = SDL_realloc(chunk_->abuf, chunk_->alen))
            chunk_->abuf = static_cast<Uint8*>(fitted);
    wave_.clear();
    wave_.shrink_to_fit();
    return chunk_;
}

void AudioClip::ReleaseUnused() {
    std::erase_if(Cache(), [](const auto& entry) {
        const AudioClipPtr& clip = entry.second;
        // A missing or broken sound stays remembered as such, to be reported once.
        return clip && clip.use_count() == 1 && !AudioSystem::Get().IsMixing(clip->chunk_);
    });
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
