/*
 * Writes a session's input to a text file, one timed line per event. Open creates the file, writes
 * the header and subscribes to pause and low-memory notices, which wait in a list until Frame
 * writes them along with the pointer events it is given. Close ends the subscriptions, adds the
 * trailer and reports whether the writes succeeded.
 */
#include "engine/input/input_recorder.h"

#include <cerrno>
#include <cstring>
#include <sstream>

#include "engine/core/application.h"
#include "engine/device/device.h"

namespace engine {
namespace {

const char* Verb(PointerEventType type) {
    switch (type) {
        case PointerEventType::Press:
            return "press";
        case PointerEventType::Move:
            return "move";
        case PointerEventType::Release:
            return "release";
    }
    return "move";
}

const char* Verb(ScriptedInput::Kind kind) {
    switch (kind) {
        case ScriptedInput::Kind::Pause:
            return "pause";
        case ScriptedInput::Kind::Resume:
            return "resume";
        case ScriptedInput::Kind::LowMemory:
            return "low-memory";
        case ScriptedInput::Kind::Pointer:
            break;
    }
    return "";
}

}  // namespace

// A press at (100, 200.5) at time 1.5 becomes "1.500000 press 100 200.5".
std::string InputRecorder::Line(double time, const PointerEvent& event) {
    // Nine significant digits give back the very float the game took.
    char text[96];
    std::snprintf(text, sizeof text, "%.6f %s %.9g %.9g", time, Verb(event.type),
                  static_cast<double>(event.position.x), static_cast<double>(event.position.y));
    return text;
}

std::string InputRecorder::Line(double time, ScriptedInput::Kind kind) {
    char text[64];
    std::snprintf(text, sizeof text, "%.6f %s", time, Verb(kind));
    return text;
}

std::unique_ptr<InputRecorder> InputRecorder::Open(const std::filesystem::path& path,
                                                   const std::string& header, std::string& error) {
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (!file) {
        error = "--record: " + path.string() + " cannot be written: " + std::strerror(errno);
        return nullptr;
    }
    std::unique_ptr<InputRecorder> recorder(new InputRecorder(file, path));
    recorder->Comment(header);
    // The callbacks hold a bare pointer to the recorder, which stays valid because the recorder
    // lives on the heap and owns the subscriptions.
    recorder->pauses_ = Application::SubscribePauseChanges([r = recorder.get()](bool paused) {
        r->platform_.push_back(paused ? ScriptedInput::Kind::Pause : ScriptedInput::Kind::Resume);
    });
    recorder->lowMemory_ = Device::SubscribeLowMemory(
        [r = recorder.get()] { r->platform_.push_back(ScriptedInput::Kind::LowMemory); });
    return recorder;
}

InputRecorder::InputRecorder(std::FILE* file, std::filesystem::path path)
    : file_(file), path_(std::move(path)) {}

InputRecorder::~InputRecorder() {
    if (file_) std::fclose(file_);
}

void InputRecorder::Write(const std::string& text) {
    if (!file_) return;
    // A failure is remembered rather than reported here; Close turns it into the error.
    if (std::fputs(text.c_str(), file_) < 0 || std::fputc('\n', file_) == EOF) failed_ = true;
}

void InputRecorder::Comment(const std::string& text) {
    std::istringstream lines(text);
    // Each line gets its own "# ", so text of several lines stays a comment throughout; empty text
    // writes nothing.
    for (std::string line; std::getline(lines, line);) Write("# " + line);
}

void InputRecorder::Frame(double start, double end, const std::vector<PointerEvent>& pointer) {
    if (platform_.empty() && pointer.empty()) return;
    // The midpoint keeps the stamp off both frame edges: a frame from 1.00 to 1.02 stamps its
    // events 1.01. They all share it, so their order in the file is what tells them apart.
    const double stamp = start + (end - start) / 2;
    for (ScriptedInput::Kind kind : platform_) Write(Line(stamp, kind));
    platform_.clear();
    for (const PointerEvent& event : pointer) Write(Line(stamp, event));
    // Flushed on each frame that wrote something, so the lines so far are handed to the system
    // even if the run ends without Close.
    if (file_ && std::fflush(file_) != 0) failed_ = true;
}

bool InputRecorder::Close(const std::string& trailer, std::string& error) {
    pauses_.Reset();
    lowMemory_.Reset();
    if (!file_) return !failed_;
    Comment(trailer);
    // Closing can still fail on buffered text such as the trailer, so its result counts too. The
    // null handle then keeps the destructor from closing the file twice.
    if (std::fclose(file_) != 0) failed_ = true;
    file_ = nullptr;
    if (failed_) error = "--record: " + path_.string() + " could not be written whole";
    return !failed_;
}

}  // namespace engine
