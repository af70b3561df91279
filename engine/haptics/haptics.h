#pragma once

namespace engine {

// Light touch feedback. A pulse goes to the first haptic device SDL finds (a phone's motor, a
// pad's rumble), opened when the first pulse is asked for; without one a pulse is only
// counted. Headless runs never touch a device: each pulse is logged ("Haptic pulse: soft
// impact") and counted, so tests and scripted runs can see the feedback a player would feel.
class Haptics {
  public:
    // The player's vibration switch (and the low-memory cut-off). Off: pulses are dropped.
    static void SetEnabled(bool enabled);
    static bool enabled();

    // A short, weak tap: the feedback of rubbing, tapping and fitting parts.
    static void SoftImpact();

    // Pulses given since the start (or the last reset); dropped ones do not count.
    static int pulseCount();
    static void ResetPulseCount();

    // Closes the device; the app calls it at exit.
    static void Shutdown();
};

}  // namespace engine
