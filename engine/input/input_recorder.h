#pragma once

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/listeners.h"
#include "engine/input/input.h"
#include "engine/input/scripted_input.h"

namespace engine {

// Writes down what a session takes from the platform (the pointer, the app's pauses and
// resumes, memory warnings) as a script ScriptedInput reads back, so a session played in a
// window replays headless, frame for frame: a player's fault report becomes a test.
//
// Each event is stamped with the middle of the frame that took it. A replay feeds a frame
// every event due by the frame's end, so it lands in the same frame however the time was
// rounded in the text. The pauses and memory warnings are heard as they happen, and written
// with the frame that follows them.
class InputRecorder {
  public:
    // Null, with error naming the file, when it cannot be written. `header` is written first,
    // as comment lines.
    static std::unique_ptr<InputRecorder> Open(const std::filesystem::path& path,
                                               const std::string& header, std::string& error);
    ~InputRecorder();
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;

    // The frame about to run from `start` to `end` (unscaled game seconds) takes `pointer`.
    // Written through at once: the recording of a session that crashes is whole.
    void Frame(double start, double end, const std::vector<PointerEvent>& pointer);
    // Writes `trailer` as comment lines and closes the file; false with error when any of
    // the recording could not be written.
    bool Close(const std::string& trailer, std::string& error);

    // One line of the script, without its newline.
    static std::string Line(double time, const PointerEvent& event);
    static std::string Line(double time, ScriptedInput::Kind kind);

  private:
    InputRecorder(std::FILE* file, std::filesystem::path path);
    void Write(const std::string& text);
    void Comment(const std::string& text);

    std::FILE* file_;
    std::filesystem::path path_;
    bool failed_ = false;
    std::vector<ScriptedInput::Kind> platform_;  // heard since the last frame
    Subscription pauses_, lowMemory_;
};

}  // namespace engine
