/*
 * Reads a script into a list of events sorted by time and plays it back against a clock. LoadFile
 * checks and reads the file, then hands the text to Parse, which replaces the held list and
 * rewinds the cursor next_ only when every line is good. Feed moves that cursor forward and sends
 * each due event to the input queue, the application or the device. Time must run forward between
 * calls: an earlier `now` feeds nothing new, and an event is not fed again until another Parse
 * succeeds.
 */
#include "engine/input/scripted_input.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/application.h"
#include "engine/device/device.h"

namespace engine {

bool ScriptedInput::Parse(const std::string& text, const std::string& sourceName,
                          std::string& error) {
    // Events gather in a local list, so a failed parse leaves events_ and next_ as they were.
    std::vector<Timed> events;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    auto fail = [&](const std::string& why) {
        error = sourceName + ":" + std::to_string(number) + ": " + why;
        return false;
    };
    while (std::getline(lines, line)) {
        ++number;
        if (size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        std::istringstream in(line);
        double t;
        std::string verb;
        if (!(in >> t)) {
            // A line that is empty once its comment is cut is skipped. '\r' counts as blank
            // because LoadFile reads in binary, which leaves it at the end of CRLF lines.
            if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
            return fail("expected a time in seconds");
        }
        if (t < 0) return fail("times cannot be negative");
        if (!std::isfinite(t)) return fail("the time is not a number of seconds");
        if (!(in >> verb)) return fail("expected press, move, release, tap or drag");
        if (verb == "pause" || verb == "resume" || verb == "low-memory") {
            const Kind kind = verb == "pause"    ? Kind::Pause
                              : verb == "resume" ? Kind::Resume
                                                 : Kind::LowMemory;
            // The pointer part is only a filler here; Feed looks at `kind` and ignores it.
            events.push_back({t, {PointerEventType::Move, {}}, kind});
            std::string extra;
            if (in >> extra) return fail("unexpected '" + extra + "' after '" + verb + "'");
            continue;
        }
        float x, y;
        // The point is read before the verb is checked, so an unknown verb without coordinates is
        // reported as a missing x and y.
        if (!(in >> x >> y) || !std::isfinite(x) || !std::isfinite(y))
            return fail("expected x and y after '" + verb + "'");
        if (verb == "press") {
            events.push_back({t, {PointerEventType::Press, {x, y}}});
        } else if (verb == "move") {
            events.push_back({t, {PointerEventType::Move, {x, y}}});
        } else if (verb == "release") {
            events.push_back({t, {PointerEventType::Release, {x, y}}});
        } else if (verb == "tap") {
            events.push_back({t, {PointerEventType::Press, {x, y}}});
            // The release may fall after events of later lines: a tap at 1.00 ends at 1.05, past a
            // move at 1.02. The sort below puts them in order.
            events.push_back({t + 0.05, {PointerEventType::Release, {x, y}}});
        } else if (verb == "drag") {
            float x2, y2;
            double duration;
            // Written as !(duration > 0) so that NaN is refused along with zero and negative
            // values.
            if (!(in >> x2 >> y2 >> duration) || !(duration > 0) || !std::isfinite(x2) ||
                !std::isfinite(y2))
                return fail("expected drag x1 y1 x2 y2 seconds");
            // Checked before the moves are made, so one line adds at most 36002 events: 600 * 60
            // moves, a press and a release.
            if (duration > kLongestDrag)
                return fail("a drag longer than " + std::to_string(int(kLongestDrag)) + " s");
            events.push_back({t, {PointerEventType::Press, {x, y}}});
            // 0.5 s gives 30 moves. A drag shorter than 1/60 s would round down to none, so at
            // least one is made.
            int steps = std::max(1, static_cast<int>(duration * 60));
            for (int i = 1; i <= steps; ++i) {
                float f = static_cast<float>(i) / steps;
                // For "2.00 drag 200 900 800 900 0.5", step 15 of 30 has f = 0.5 and moves to
                // (500, 900) at 2.25.
                events.push_back({t + duration * f,
                                  {PointerEventType::Move, {x + (x2 - x) * f, y + (y2 - y) * f}}});
            }
            events.push_back({t + duration, {PointerEventType::Release, {x2, y2}}});
        } else {
            return fail("unknown action '" + verb + "'");
        }
        std::string extra;
        if (in >> extra) return fail("unexpected '" + extra + "' at the end of the line");
        if (events.size() > kMostEvents)
            return fail("more than " + std::to_string(kMostEvents) + " events");
    }
    // The sort must be stable: a drag's last move and its release have the same time, and the move
    // has to stay first.
    std::stable_sort(events.begin(), events.end(),
                     [](const Timed& a, const Timed& b) { return a.time < b.time; });
    events_ = std::move(events);
    next_ = 0;
    return true;
}

bool ScriptedInput::LoadFile(const std::string& path, std::string& error) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        error = path + ": not a file";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot be read";
        return false;
    }
    // Read at most one byte past the limit: a file that grows while read is no script either.
    std::string text(kLargestFile + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A file shorter than the buffer ends the read early, which is the normal case, so gcount and
    // not the stream's state tells how much arrived.
    text.resize(static_cast<size_t>(in.gcount()));
    if (text.size() > kLargestFile) {
        error = path + ": larger than " + std::to_string(kLargestFile >> 20) + " MB";
        return false;
    }
    return Parse(text, path, error);
}

void ScriptedInput::Feed(InputSystem& input, double now) {
    // The small slack keeps an event in its frame when rounding leaves `now` a hair below the
    // event's time.
    while (next_ < events_.size() && events_[next_].time <= now + 1e-9) {
        const Timed& e = events_[next_++];
        switch (e.kind) {
            case Kind::Pointer:
                input.Push(e.event);
                break;
            case Kind::Pause:
            case Kind::Resume:
                Application::SetPaused(e.kind == Kind::Pause);
                break;
            case Kind::LowMemory:
                Device::RaiseLowMemory();
                break;
        }
    }
}

}  // namespace engine
