#pragma once

#include <SDL_mixer.h>

#include <memory>
#include <string>

namespace engine {

class AudioClip;
using AudioClipPtr = std::shared_ptr<const AudioClip>;

// A sound loaded into memory, ready to mix. Clips are loaded by resource name
// ("sounds/pop" reads <assets>/sounds/pop.wav), cached and shared by every source that plays
// them.
class AudioClip {
  public:
    // Null, with one log line naming the file and what is wrong, when the sound is missing or
    // cannot be read; asking again for the same name gives null without another line.
    static AudioClipPtr Load(const std::string& name);
    static void ClearCache();

    AudioClip(std::string name, Mix_Chunk* chunk, float length);
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    const std::string& name() const { return name_; }
    // Seconds of sound.
    float length() const { return length_; }
    Mix_Chunk* chunk() const { return chunk_; }

  private:
    std::string name_;
    Mix_Chunk* chunk_;
    float length_;
};

}  // namespace engine
