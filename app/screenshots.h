#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace engine {
class RenderTarget;
}

namespace app {

// When to take screenshots, in seconds of the run's clock (virtual when headless): every
// `every` seconds as shot_0001.png, shot_0002.png..., and once at each listed time as
// at_2.00s.png. shot_N shows N x `every` seconds (or the first frame after); a frame takes at
// most one numbered shot, however long it was.
class ScreenshotSchedule {
  public:
    ScreenshotSchedule(double every, std::vector<double> at);

    bool empty() const { return every_ <= 0 && at_.empty(); }
    // The files due by `time`, each given once.
    std::vector<std::string> Due(double time);
    // Whether Due(time) would give any, without taking them.
    bool AnyDue(double time) const;

  private:
    double every_;
    int taken_ = 0;
    std::vector<double> at_;  // still to come, in rising order
};

// Saves a run's screenshots into one folder, with a log line per file.
class ScreenshotTaker {
  public:
    ScreenshotTaker(std::filesystem::path dir, ScreenshotSchedule schedule);

    // Makes the folder; false (logged) when it cannot, and then no shots are taken.
    bool Prepare();
    // Saves what is due at `time` from the target's last frame.
    void AfterFrame(double time, engine::RenderTarget* target);
    // Whether the frame ending at `time` will be saved (so it must be drawn).
    bool WantsFrame(double time) const { return ready_ && schedule_.AnyDue(time); }
    int saved() const { return saved_; }

  private:
    std::filesystem::path dir_;
    ScreenshotSchedule schedule_;
    bool ready_ = false;
    bool reportedNoTarget_ = false;
    int saved_ = 0;
};

}  // namespace app
