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

    static void Quit(int exitCode = 0);
    static bool quitRequested();
    static int exitCode();
    static void ResetQuit();
};

}  // namespace engine
