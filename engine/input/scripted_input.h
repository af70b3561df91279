#pragma once

#include <string>
#include <vector>

#include "engine/input/input.h"

namespace engine {

// Pointer events at given (unscaled) times, fed into the same queue as a real finger.
// Text format, one event per line, '#' starts a comment; points are screen pixels from the
// bottom left:
//   0.50 press 540 900
//   0.60 move 560 900
//   0.70 release 560 900
//   1.00 tap 540 960                       (press, then release 0.05 s later)
//   2.00 drag 200 900 800 900 0.5          (press, moves every 1/60 s, release at the end)
// and what the phone itself does to the app:
//   3.00 pause                              (the player switches away)
//   5.00 resume                             (and comes back)
//   6.00 low-memory                         (the system runs short of memory)
class ScriptedInput {
  public:
    // Limits that keep a damaged or hostile script from filling memory.
    static constexpr double kLongestDrag = 600;  // seconds
    static constexpr size_t kMostEvents = 1'000'000;
    static constexpr size_t kLargestFile = 16u << 20;

    enum class Kind { Pointer, Pause, Resume, LowMemory };
    struct Timed {
        double time;
        PointerEvent event;  // for Kind::Pointer
        Kind kind = Kind::Pointer;
    };

    // False, with error naming the line, when the text cannot be read.
    bool Parse(const std::string& text, const std::string& sourceName, std::string& error);
    bool LoadFile(const std::string& path, std::string& error);

    // Pushes every pointer event due by `now` into the input system and passes the app's
    // pauses, resumes and memory warnings to the application and device layers.
    void Feed(InputSystem& input, double now);
    bool finished() const { return next_ >= events_.size(); }
    const std::vector<Timed>& events() const { return events_; }

  private:
    std::vector<Timed> events_;
    size_t next_ = 0;
};

}  // namespace engine
