#pragma once

#include <optional>
#include <string>
#include <vector>

namespace app {

// Everything the command line can set.
struct Options {
    bool headless = false;
    long long frames = -1;  // stop after this many frames
    double seconds = -1;    // stop after this many (virtual, headless) seconds
    std::string dataDir;    // empty: the platform's per-user data folder
    std::string device;     // phone | tablet | WxH
    int memoryMB = -1;
    bool offline = false;
    std::string adFill;  // empty: the sandbox file's fill
    std::string inputFile;
    std::string recordFile;  // a window session's input, written as an --input script
    bool log = false;
    std::string assetsDir;  // extra asset root searched first
    std::string scene;      // a build scene by index or name ("Gallery"), or any template
    std::string screenshotDir;
    double screenshotEvery = -1;
    std::vector<double> screenshotAt;
    bool drawEveryFrame = false;  // headless: draw frames no screenshot needs too
    bool autoplay = false;
    int stopAfterStages = -1;
    int stopAtLevel = -1;
    std::string frameStatsFile;  // a CSV line per frame: tick, bot and frame times
    bool help = false;
};

// Screenshots no closer than about a frame apart (a headless frame is 1/90 s).
inline constexpr double kShortestScreenshotInterval = 0.01;

// Parses argv; nullopt with a message for the player on a bad command line.
std::optional<Options> ParseOptions(int argc, char** argv, std::string& error);
// The files and folders the options name: a message when one is not what it must be (an
// --input that is a folder, a device or too large; an --assets folder that does not exist).
std::optional<std::string> CheckFiles(const Options& options);
std::string UsageText();
// The options that shape a run's game (device, network, ads, first scene, assets), as
// command-line arguments, for the replay of a recorded session.
std::string ReplayArguments(const Options& options);
// The value as one word for a POSIX shell: as it is when it is plain, quoted otherwise.
std::string ShellWord(const std::string& value);

}  // namespace app
