#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "engine/core/listeners.h"

namespace engine {

// App-wide facts and requests: where the player's files go, whether a window is shown, and a
// request to quit with an exit code (the front end honours it after the frame).
class Application {
  public:
    static const std::filesystem::path& persistentDataPath();
    static void SetPersistentDataPath(std::filesystem::path path);

    static bool isHeadless();
    static void SetHeadless(bool headless);

    // True when game time moves in fixed steps and everything that answers later (loads,
    // the vendor stand-ins) answers on game time, so the same input and data give the same
    // run, event for event: headless runs, and window sessions being recorded (whose
    // recordings replay headless). On by default, as tests expect.
    static bool isReproducible();
    static void SetReproducible(bool reproducible);

    // The platform says the app went to the background (true) or came back (false); a change
    // is sent to the current world's components. Repeats of the same state are ignored.
    static void SetPaused(bool paused);
    static bool isPaused();
    // Told each change of the paused state (a recording of the session writes them down).
    [[nodiscard]] static Subscription SubscribePauseChanges(std::function<void(bool)> listener);

    // The memory the process holds right now (its resident set), for log lines that follow
    // what stays loaded; 0 where the system does not say.
    static int64_t residentBytes();

    static void Quit(int exitCode = 0);
    static bool quitRequested();
    static int exitCode();
    static void ResetQuit();
};

}  // namespace engine
