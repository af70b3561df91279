#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/mixer_library.h"

namespace engine {

class AudioClip;
using AudioClipPtr = std::shared_ptr<const AudioClip>;

// A sound loaded into memory, ready to mix. Clips are loaded by resource name
// ("sounds/pop" reads <assets>/sounds/pop.wav), cached and shared by every source that plays
// them. Loading reads and checks the file without the sound device; the clip becomes the
// mixer's samples the first time it is played, so a scene holding sounds can be shown before
// the device is open (probing a real one can take a tenth of a second).
class AudioClip {
  public:
    // Null, with one log line naming the file and what is wrong, when the sound is missing or
    // cannot be read; asking again for the same name gives null without another line.
    static AudioClipPtr Load(const std::string& name);
    static void ClearCache();
    // Lets go of the clips nothing else holds and the mixer is not playing (a sound the
    // finished stage started plays out, and goes at a later release); a clip asked for again
    // is read again. Done at a stage switch with the unused pictures.
    static void ReleaseUnused();

    // `wave` holds the checked file; `length` is its seconds of sound.
    AudioClip(std::string name, std::string file, std::vector<uint8_t> wave, float length);
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    const std::string& name() const { return name_; }
    // Seconds of sound.
    float length() const { return length_; }
    // The samples in the mixer's format, opening the sound device the first time (and
    // waiting for one being opened); null when no sound can be made (logged).
    Mix_Chunk* chunk() const;

  private:
    std::string name_;
    std::string file_;
    mutable std::vector<uint8_t> wave_;  // the file, until it is mixed
    mutable Mix_Chunk* chunk_ = nullptr;
    mutable const MixerLibrary* mixer_ = nullptr;  // what made chunk_, and frees it
    mutable bool tried_ = false;
    float length_;
};

}  // namespace engine
