/*
 * Prints log lines to the terminal and hands them to registered sinks, with one shared state
 * behind a lock. Info, Warning and Error go through Write, where the output switch and minimum
 * level affect printing only. LogCapture registers itself as a sink and stores what it receives
 * for its search methods to read.
 */
#include "engine/core/log.h"

#include <cstdio>
#include <mutex>

#include "engine/core/listeners.h"

namespace engine {
namespace {

struct LogState {
    // Recursive: a sink runs under it and may itself log.
    std::recursive_mutex mutex;
    bool outputEnabled = true;
    bool toStdout = false;
    LogLevel minimum = LogLevel::Info;
    Listeners<void(LogLevel, std::string_view)> sinks;
};

LogState& State() {
    // Built on first use, so static initialisers in other files can log too.
    static LogState state;
    return state;
}

const char* Prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "";
        case LogLevel::Warning:
            return "warning: ";
        case LogLevel::Error:
            return "error: ";
    }
    // Reached only by a value outside the enum.
    return "";
}

}  // namespace

void Log::Info(std::string_view message) {
    Write(LogLevel::Info, message);
}
void Log::Warning(std::string_view message) {
    Write(LogLevel::Warning, message);
}
void Log::Error(std::string_view message) {
    Write(LogLevel::Error, message);
}

void Log::Write(LogLevel level, std::string_view message) {
    // Lines may come from service threads (ads, analytics), so the state is locked.
    LogState& s = State();
    // Sinks run under the lock, so one removed on another thread is never called after.
    std::lock_guard lock(s.mutex);
    if (s.outputEnabled && level >= s.minimum) {
        std::FILE* out = s.toStdout ? stdout : stderr;
        // The length is passed explicitly because a string_view need not end in a null character.
        std::fprintf(out, "%s%.*s\n", Prefix(level), static_cast<int>(message.size()),
                     message.data());
        std::fflush(out);
    }
    // A sink that logs enters Write again and is called for the new line as well, so it needs a
    // condition that ends the recursion.
    s.sinks.Raise(level, message);
}

void Log::SetOutputEnabled(bool enabled) {
    std::lock_guard lock(State().mutex);
    State().outputEnabled = enabled;
}

bool Log::OutputEnabled() {
    std::lock_guard lock(State().mutex);
    return State().outputEnabled;
}

void Log::SetOutputToStdout(bool toStdout) {
    std::lock_guard lock(State().mutex);
    State().toStdout = toStdout;
}

void Log::SetOutputMinimumLevel(LogLevel level) {
    std::lock_guard lock(State().mutex);
    State().minimum = level;
}

int Log::AddSink(Sink sink) {
    std::lock_guard lock(State().mutex);
    return State().sinks.Add(std::move(sink));
}

void Log::RemoveSink(int id) {
    // Waits for a Write on another thread to finish, so once this returns there the sink is no
    // longer running.
    std::lock_guard lock(State().mutex);
    State().sinks.Remove(id);
}

LogCapture::LogCapture() {
    sinkId_ = Log::AddSink([this](LogLevel level, std::string_view text) {
        // The text is copied because the view is only good for the duration of the call.
        lines_.push_back({level, std::string(text)});
    });
}

LogCapture::~LogCapture() {
    // Runs before lines_ is destroyed, so the sink, which holds this object's address, cannot
    // write to a dead vector.
    Log::RemoveSink(sinkId_);
}

bool LogCapture::Contains(std::string_view fragment) const {
    for (const auto& line : lines_)
        if (line.text.find(fragment) != std::string::npos) return true;
    return false;
}

bool LogCapture::ContainsLevel(LogLevel level, std::string_view fragment) const {
    for (const auto& line : lines_)
        if (line.level == level && line.text.find(fragment) != std::string::npos) return true;
    return false;
}

std::string LogCapture::Joined() const {
    std::string all;
    for (const auto& line : lines_) {
        all += line.text;
        all += '\n';
    }
    return all;
}

}  // namespace engine
