#pragma once

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

namespace app {

// One CSV line per frame, for anyone measuring the game: the world's tick, the bot's step and
// the whole frame in microseconds of wall time, and the running stage's name (or the scene's
// when no stage runs). Lines are buffered and written out when the run ends.
class FrameStats {
  public:
    static constexpr std::string_view kHeader = "frame,tick_us,bot_us,frame_us,stage";

    // Nullptr, with the reason in `error`, when the file cannot be written.
    static std::unique_ptr<FrameStats> Open(const std::string& path, std::string& error);

    void Record(long long frame, int64_t tickUs, int64_t botUs, int64_t frameUs,
                std::string_view stage);
    // False (once logged) when writing failed, say on a full disk.
    bool Close();
    ~FrameStats();

  private:
    FrameStats(std::string path, std::ofstream out);
    std::string path_;
    std::ofstream out_;
    bool closed_ = false;
};

}  // namespace app
