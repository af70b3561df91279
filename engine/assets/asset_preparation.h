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
        // Noted only under objects the template builds switched off: nothing shows it when
        // the build is done, so it is not prepared then (what shows it later holds it).
        bool hidden = false;
    };

    // Notes work into every list being collected (a template checked inside another counts
    // for both); nothing happens when none is.
    static void Add(std::string key, Start start, bool hidden = false);
    // The same for work wanted with the build even under objects built switched off: a
    // picture a component reads (rather than only draws) the moment its object wakes.
    static void AddEvenWhenHidden(std::string key, Start start);

    class Hidden;

    // Collects what is noted while it lives.
    class Collect {
      public:
        Collect();
        ~Collect();
        Collect(const Collect&) = delete;
        Collect& operator=(const Collect&) = delete;
        void Add(const Note& note, bool evenWhenHidden = false);
        std::vector<Note> Take() { return std::move(notes_); }

      private:
        friend class AssetPreparation::Hidden;
        std::vector<Note> notes_;
        int hiddenScopes_ = 0;
    };

    // While it lives, what is noted into the lists being collected now counts as hidden in
    // them (a template checked meanwhile keeps its own notes as they are).
    class Hidden {
      public:
        Hidden();
        ~Hidden();
        Hidden(const Hidden&) = delete;
        Hidden& operator=(const Hidden&) = delete;

      private:
        std::vector<Collect*> lists_;
    };

    // Starts what is not hidden.
    static std::vector<Ready> StartAll(const std::vector<Note>& notes);

    // Preparations started since the last NewRound belong to one round, so a release can keep
    // exactly what one load asks for (work noted per kind of asset reads the round).
    static void NewRound();
    static uint64_t Round();
};

}  // namespace engine
