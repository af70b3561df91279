#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

// The game's development log. Output to stderr can be switched off (the shipped game
// does); sinks keep receiving every line, which is how tests capture what was logged.
class Log {
  public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void Info(std::string_view message);
    static void Warning(std::string_view message);
    static void Error(std::string_view message);
    static void Write(LogLevel level, std::string_view message);

    // Output to the terminal (stdout for --log, stderr otherwise).
    static void SetOutputEnabled(bool enabled);
    static bool OutputEnabled();
    static void SetOutputToStdout(bool toStdout);
    // Lines below this level are not printed (sinks still get them).
    static void SetOutputMinimumLevel(LogLevel level);

    // Returns an id for RemoveSink.
    static int AddSink(Sink sink);
    static void RemoveSink(int id);
};

// Collects every line logged while it lives; tests assert on its contents.
class LogCapture {
  public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    struct Line {
        LogLevel level;
        std::string text;
    };

    const std::vector<Line>& Lines() const { return lines_; }
    bool Contains(std::string_view fragment) const;
    bool ContainsLevel(LogLevel level, std::string_view fragment) const;
    std::string Joined() const;
    void Clear() { lines_.clear(); }

  private:
    int sinkId_;
    std::vector<Line> lines_;
};

}  // namespace engine
