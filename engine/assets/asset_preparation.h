#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {

// Work that building a template will need and that can run away from the main thread while
// the game goes on: decoding the pixels of the sprites it names. A field's check notes it
// while the resource cache checks a template; the cache keeps the notes with the template and
// starts them whenever the template is loaded, so the work runs in parallel, and an
// asynchronous load is done only once all of it is ready.
class AssetPreparation {
  public:
    // Is the work ready?
    using Ready = std::function<bool()>;
    // Starts the work (or finds it under way or done).
    using Start = std::function<Ready()>;
    struct Note {
        std::string key;  // the same key is prepared once
        Start start;
    };

    // Notes work into every list being collected (a template checked inside another counts
    // for both); nothing happens when none is.
    static void Add(std::string key, Start start);

    // Collects what is noted while it lives.
    class Collect {
      public:
        Collect();
        ~Collect();
        Collect(const Collect&) = delete;
        Collect& operator=(const Collect&) = delete;
        void Add(const Note& note);
        std::vector<Note> Take() { return std::move(notes_); }

      private:
        std::vector<Note> notes_;
    };

    static std::vector<Ready> StartAll(const std::vector<Note>& notes);

    // Preparations started since the last NewRound belong to one round, so a release can keep
    // exactly what one load asks for (work noted per kind of asset reads the round).
    static void NewRound();
    static uint64_t Round();
};

}  // namespace engine
