/*
 * Moves the frame clock on and lets game code read it. BeginFrame advances real and game time once
 * per frame; the Time functions look up the current world's clock on each call and fall back to an
 * idle one when there is no world. While inFixedStep is set, deltaTime and time answer with the
 * fixed-step values instead of the frame's.
 */
#include "engine/core/time.h"

#include <algorithm>

#include "engine/core/world.h"

namespace engine {

void Clock::BeginFrame(double realDelta) {
    realDelta = std::max(0.0, realDelta);
    ++frameCount;
    unscaledDeltaTime = realDelta;
    unscaledTime += realDelta;
    // The cap comes before the scale: a 2 s hitch at time scale 0.5 moves game time by 1/3 * 0.5,
    // about 0.167 s, while unscaledTime gets the full 2 s.
    deltaTime = std::min(realDelta, maximumDeltaTime) * std::max(0.0f, timeScale);
    time += deltaTime;
}

Clock& Time::Current() {
    if (World* w = World::CurrentOrNull()) return w->clock();
    static Clock idle;  // before any world exists: a clock that never moves
    return idle;
}

float Time::deltaTime() {
    Clock& c = Current();
    return static_cast<float>(c.inFixedStep ? c.fixedDeltaTime : c.deltaTime);
}
float Time::unscaledDeltaTime() {
    return static_cast<float>(Current().unscaledDeltaTime);
}
float Time::time() {
    Clock& c = Current();
    return static_cast<float>(c.inFixedStep ? c.fixedTime : c.time);
}
float Time::unscaledTime() {
    return static_cast<float>(Current().unscaledTime);
}
double Time::timeAsDouble() {
    // Unlike time(), this gives the frame's game time even inside a fixed step.
    return Current().time;
}
double Time::unscaledTimeAsDouble() {
    return Current().unscaledTime;
}
float Time::fixedDeltaTime() {
    return static_cast<float>(Current().fixedDeltaTime);
}
float Time::timeScale() {
    return Current().timeScale;
}
void Time::SetTimeScale(float scale) {
    Current().timeScale = std::max(0.0f, scale);
}
int64_t Time::frameCount() {
    return Current().frameCount;
}
int Time::targetFrameRate() {
    return Current().targetFrameRate;
}
void Time::SetTargetFrameRate(int fps) {
    Current().targetFrameRate = fps;
}

}  // namespace engine
