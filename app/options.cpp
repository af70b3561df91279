/*
 * Turns argv into an Options value, checks it in two passes, and turns part of it back into
 * command-line text. ParseOptions reads the arguments from left to right and stops at the first
 * bad one; whether the named files are usable is left to CheckFiles, which main calls only when no
 * help was asked for. ReplayArguments goes the other way and quotes values through ShellWord, so
 * that a recorded session can be started again. Problems come back as message text for the caller
 * to print.
 */
#include "app/options.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/device/device.h"
#include "engine/input/scripted_input.h"

#include "sdk/core/sandbox_flags.h"

namespace app {
namespace {

// A finite number: "nan" and "inf" are no length of time.
bool ToNumber(const std::string& s, double& out) {
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    // The whole text has to be used up: "12x" leaves end at the x. An empty string would also
    // leave end at a '\0', hence the test for it.
    return !s.empty() && end && *end == '\0' && std::isfinite(out);
}

bool ToInteger(const std::string& s, long long& out) {
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // A number too large for long long sets ec, and "12x" stops ptr short of the end; both are
    // refused. Unlike strtod, from_chars takes no leading space or plus sign.
    return ec == std::errc() && ptr == s.data() + s.size();
}

}  // namespace

// The options here and the chain of comparisons in ParseOptions are separate lists, so a new
// option has to go into both. The text ends with a newline; main prints it as it is.
std::string UsageText() {
    return "usage: tidyvale [options]\n"
           "  --headless               no window; a virtual clock runs as fast as it can\n"
           "  --frames N               stop after N frames\n"
           "  --seconds S              stop after S seconds of game clock\n"
           "  --data-dir DIR           where preferences and other player files go\n"
           "  --device phone|tablet|WxH  screen size (default 1080x1920)\n"
           "  --memory MB              pretend the device has this much memory\n"
           "  --offline                pretend there is no network (ads and remote config fail)\n"
           "  --ad-fill always|never|R the test ad networks' fill (R: a rate from 0 to 1)\n"
           "  --input FILE             scripted pointer input (see engine/input/scripted_input.h)\n"
           "  --record FILE            with a window: write the session's input to FILE, to\n"
           "                           replay with --headless --input FILE (the session then\n"
           "                           runs at the replay's 90 steps a second)\n"
           "  --log                    print the log to standard output\n"
           "  --assets DIR             search DIR for assets first\n"
           "  --scene NAME|INDEX       a build scene (Gallery, or 3) or any template to start\n"
           "  --screenshot-dir DIR     where screenshots go\n"
           "  --screenshot-every S     a numbered screenshot every S seconds\n"
           "  --screenshot-at S1,S2    named screenshots at these times\n"
           "  --draw-every-frame       headless: draw every frame, not only those shot\n"
           "  --autoplay               a bot plays the game\n"
           "  --stop-after-stages K    with --autoplay: exit 0 after K finished stages\n"
           "  --stop-at-level L        with --autoplay: exit 0 when level L starts\n"
           "  --frame-stats FILE       write each frame's times to FILE (CSV)\n";
}

// An option given twice keeps its last value, except --screenshot-at, whose times add up. Options
// that are not given keep the defaults of Options, where -1 or an empty string stands for "not
// set".
std::optional<Options> ParseOptions(int argc, char** argv, std::string& error) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Advancing i here consumes the value, so the loop does not read it as an option. The next
        // argument is taken whatever it looks like, even with leading dashes.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = arg + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        // Negative numbers are refused in both modes; positive refuses 0 as well.
        auto number = [&](double& out, bool positive) {
            std::string s;
            if (!value(s)) return false;
            if (!ToNumber(s, out) || (positive && out <= 0) || out < 0) {
                error = arg + ": '" + s + "' is not a " + (positive ? "positive " : "") + "number";
                return false;
            }
            return true;
        };
        // Two messages: "-5" or "2.5" is not a whole number, while a number that parses but
        // exceeds max is told the limit.
        auto integer = [&](long long& out, long long max = LLONG_MAX) {
            std::string s;
            if (!value(s)) return false;
            if (!ToInteger(s, out) || out < 0) {
                error = arg + ": '" + s + "' is not a whole number";
                return false;
            }
            if (out > max) {
                error = arg + ": '" + s + "' is more than " + std::to_string(max);
                return false;
            }
            return true;
        };
        long long n = 0;
        if (arg == "--headless")
            o.headless = true;
        else if (arg == "--frames") {
            // 0 is a real limit here, as for --seconds; only a negative value, the default, means
            // that there is none.
            if (!integer(o.frames)) return std::nullopt;
        } else if (arg == "--seconds") {
            if (!number(o.seconds, false)) return std::nullopt;
        } else if (arg == "--data-dir") {
            if (!value(o.dataDir)) return std::nullopt;
        } else if (arg == "--device") {
            if (!value(o.device)) return std::nullopt;
            // The probe is thrown away: applying the option to it only shows whether the text is
            // valid. Runner::ConfigureDevice applies the kept text to the real profile.
            engine::DeviceProfile probe;
            if (!engine::Device::ApplyScreenOption(probe, o.device)) {
                error = "--device: '" + o.device + "' is not phone, tablet or WxH";
                return std::nullopt;
            }
        } else if (arg == "--memory") {
            // The shift binds tighter than the comparison: 1048576 is accepted and 1048577
            // refused. For 0 or too much, integer() succeeds and leaves no message, so one is set
            // here; when integer() fails, its own message stays. This relies on the caller passing
            // in an empty error.
            if (!integer(n) || n == 0 || n > 1 << 20) {
                if (error.empty()) error = "--memory: expected megabytes";
                return std::nullopt;
            }
            o.memoryMB = static_cast<int>(n);
        } else if (arg == "--offline")
            o.offline = true;
        else if (arg == "--ad-fill") {
            std::string fill;
            if (!value(fill)) return std::nullopt;
            if (!sdk::SandboxFlags::IsFill(fill)) {
                error = "--ad-fill: '" + fill + "' is not always, never or a rate from 0 to 1";
                return std::nullopt;
            }
            o.adFill = fill;
        } else if (arg == "--input") {
            if (!value(o.inputFile)) return std::nullopt;
        } else if (arg == "--record") {
            if (!value(o.recordFile)) return std::nullopt;
        } else if (arg == "--log")
            o.log = true;
        else if (arg == "--assets") {
            if (!value(o.assetsDir)) return std::nullopt;
        } else if (arg == "--scene") {
            if (!value(o.scene)) return std::nullopt;
            // index serves only this range check; o.scene keeps the text. 2147483647 passes,
            // 2147483648 does not, and a name with any other character than digits skips the
            // check.
            long long index = 0;
            const bool digits =
                !o.scene.empty() && std::all_of(o.scene.begin(), o.scene.end(),
                                                [](char c) { return c >= '0' && c <= '9'; });
            if (digits && (!ToInteger(o.scene, index) || index > INT_MAX)) {
                error = "--scene: '" + o.scene + "' is no build index";
                return std::nullopt;
            }
        } else if (arg == "--screenshot-dir") {
            if (!value(o.screenshotDir)) return std::nullopt;
        } else if (arg == "--screenshot-every") {
            if (!number(o.screenshotEvery, true)) return std::nullopt;
            // number() has already refused 0 and less, so this catches values such as 0.005;
            // exactly 0.01 passes.
            if (o.screenshotEvery < kShortestScreenshotInterval) {
                error = "--screenshot-every: less than 0.01 s apart (about a frame)";
                return std::nullopt;
            }
        } else if (arg == "--screenshot-at") {
            std::string list;
            if (!value(list)) return std::nullopt;
            std::stringstream in(list);
            std::string item;
            // "1,2.5" gives two times, in the order written. An empty item, as in "1,,2", fails in
            // ToNumber, but a comma at the very end adds no item.
            while (std::getline(in, item, ',')) {
                double t;
                if (!ToNumber(item, t) || t < 0) {
                    error = "--screenshot-at: '" + item + "' is not a time in seconds";
                    return std::nullopt;
                }
                o.screenshotAt.push_back(t);
            }
        } else if (arg == "--draw-every-frame")
            o.drawEveryFrame = true;
        else if (arg == "--autoplay")
            o.autoplay = true;
        else if (arg == "--stop-after-stages") {
            // The INT_MAX bound lets the cast below keep the value unchanged.
            if (!integer(n, INT_MAX)) return std::nullopt;
            o.stopAfterStages = static_cast<int>(n);
        } else if (arg == "--stop-at-level") {
            if (!integer(n, INT_MAX)) return std::nullopt;
            o.stopAtLevel = static_cast<int>(n);
        } else if (arg == "--frame-stats") {
            if (!value(o.frameStatsFile)) return std::nullopt;
        } else if (arg == "--help" || arg == "-h")
            o.help = true;
        else {
            error = "unknown option '" + arg + "'";
            return std::nullopt;
        }
    }
    // Tested after the loop because --headless may come before or after --record.
    if (!o.recordFile.empty() && o.headless) {
        error = "--record: a headless run takes no input from a player (it replays --input)";
        return std::nullopt;
    }
    return o;
}

std::optional<std::string> CheckFiles(const Options& o) {
    namespace fs = std::filesystem;
    // With ec passed in, the filesystem calls report trouble through it instead of throwing.
    std::error_code ec;
    if (!o.inputFile.empty()) {
        if (!fs::is_regular_file(o.inputFile, ec))
            return "--input: '" + o.inputFile + "' is not a file";
        const auto size = fs::file_size(o.inputFile, ec);
        if (ec || size > engine::ScriptedInput::kLargestFile)
            return "--input: '" + o.inputFile + "' is larger than " +
                   std::to_string(engine::ScriptedInput::kLargestFile >> 20) + " MB";
        // Opening the file is the test for read permission; the temporary stream closes again at
        // once.
        if (!std::ifstream(o.inputFile)) return "--input: '" + o.inputFile + "' cannot be read";
    }
    if (!o.recordFile.empty()) {
        if (fs::is_directory(o.recordFile, ec))
            return "--record: '" + o.recordFile + "' is a folder";
        // equivalent compares the files themselves, so another spelling of the path or a link to
        // the input is caught too. A recording that does not exist yet gives false and passes.
        if (!o.inputFile.empty() && fs::equivalent(o.recordFile, o.inputFile, ec))
            return "--record: '" + o.recordFile + "' is the --input it would overwrite";
    }
    if (!o.assetsDir.empty() && !fs::is_directory(o.assetsDir, ec))
        return "--assets: '" + o.assetsDir + "' is not a folder";
    // A folder that does not exist is accepted, since Runner::PrepareDataDir creates it.
    if (!o.dataDir.empty() && fs::exists(o.dataDir, ec) && !fs::is_directory(o.dataDir, ec))
        return "--data-dir: '" + o.dataDir + "' is not a folder";
    return std::nullopt;
}

std::string ShellWord(const std::string& value) {
    // Only characters on this list go unquoted; a space, a $ or a non-ASCII byte brings on the
    // quotes. An empty value becomes '' so that it still counts as a word.
    if (!value.empty() &&
        value.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                "0123456789._/-:,") == std::string::npos)
        return value;
    std::string quoted = "'";
    // Nothing can be escaped inside single quotes, so a quote closes them, adds an escaped quote
    // and opens them again: it's becomes 'it'\''s'.
    for (char c : value) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

std::string ReplayArguments(const Options& o) {
    std::string args;
    // Each option brings its own leading space, so the result can be appended directly to a
    // command: a tablet with 2048 MB gives " --device tablet --memory 2048". An empty value means
    // a plain flag, which is why the calls below test their strings first.
    auto add = [&args](const std::string& option, const std::string& value = {}) {
        args += " " + option;
        if (!value.empty()) args += " " + ShellWord(value);
    };
    if (!o.device.empty()) add("--device", o.device);
    if (o.memoryMB > 0) add("--memory", std::to_string(o.memoryMB));
    if (o.offline) add("--offline");
    if (!o.adFill.empty()) add("--ad-fill", o.adFill);
    if (!o.scene.empty()) add("--scene", o.scene);
    if (!o.assetsDir.empty()) add("--assets", o.assetsDir);
    return args;
}

}  // namespace app
