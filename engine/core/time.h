#pragma once

#include <cstdint>

namespace engine {

// The frame clock. Game time follows the time scale; unscaled time is real (or, headless,
// virtual) time. Fixed steps run at fixedDeltaTime on game time.
struct Clock {
    double time = 0;
    double unscaledTime = 0;
    double deltaTime = 0;
    double unscaledDeltaTime = 0;
    double fixedTime = 0;
    double fixedDeltaTime = 0.02;
    double maximumDeltaTime = 1.0 / 3.0;  // a long hitch counts as this much game time
    float timeScale = 1;
    int64_t frameCount = 0;
    int targetFrameRate = -1;
    bool inFixedStep = false;

    void BeginFrame(double realDelta);
};

// Read-only view of the current world's clock for game code, plus the two settings the
// game changes (time scale and target frame rate).
class Time {
  public:
    static float deltaTime();
    static float unscaledDeltaTime();
    static float time();
    static float unscaledTime();
    static double timeAsDouble();
    static double unscaledTimeAsDouble();
    static float fixedDeltaTime();
    static float timeScale();
    static void SetTimeScale(float scale);
    static int64_t frameCount();
    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);

  private:
    static Clock& Current();
};

}  // namespace engine
