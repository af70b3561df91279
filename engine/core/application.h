#pragma once

#include <filesystem>
#include <string>

namespace engine {

// App-wide facts and requests: where the player's files go, whether a window is shown, and a
// request to quit with an exit code (the front end honours it after the frame).
class Application {
  public:
    static const std::filesystem::path& persistentDataPath();
    static void SetPersistentDataPath(std::filesystem::path path);

    static bool isHeadless();
    static void SetHeadless(bool headless);

    // The platform says the app went to the background (true) or came back (false); a change
    // is sent to the current world's components. Repeats of the same state are ignored.
    static void SetPaused(bool paused);
    static bool isPaused();

    static void Quit(int exitCode = 0);
    static bool quitRequested();
    static int exitCode();
    static void ResetQuit();
};

}  // namespace engine
