/*
 * Plays short rumble pulses through SDL. One static state holds the switch, the pulse count and
 * the device handle. A pulse must pass the switch, is counted, and then goes to the log in a
 * headless run or to the device otherwise. Shutdown releases the SDL side but keeps the switch and
 * the count.
 */
#include "engine/haptics/haptics.h"

#include <SDL.h>

#include <string>

#include "engine/core/application.h"
#include "engine/core/log.h"

namespace engine {

namespace {

// A soft impact: about a third of full strength for 25 ms, felt as a tick rather than a buzz.
constexpr float kSoftImpactStrength = 0.3f;
constexpr Uint32 kSoftImpactMs = 25;

struct HapticState {
    bool enabled = true;
    int pulses = 0;
    bool deviceTried = false;
    bool subsystemUp = false;
    SDL_Haptic* device = nullptr;

    ~HapticState() { Close(); }

    // The device is closed before the subsystem it belongs to. Clearing both fields makes a repeat
    // call do nothing, as when the destructor runs after Shutdown.
    void Close() {
        if (device) SDL_HapticClose(device);
        device = nullptr;
        if (subsystemUp) SDL_QuitSubSystem(SDL_INIT_HAPTIC);
        subsystemUp = false;
    }
};

HapticState& State() {
    static HapticState state;
    return state;
}

// Most desktops have no haptic device at all; that is normal and is said once, quietly.
SDL_Haptic* Device(HapticState& s) {
    if (s.deviceTried) return s.device;
    // Set before the attempt, so a failed open is not retried and logged again on later pulses
    // until Shutdown clears it.
    s.deviceTried = true;
    if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) {
        Log::Info(std::string("Haptics unavailable: ") + SDL_GetError());
        return nullptr;
    }
    s.subsystemUp = true;
    if (SDL_NumHaptics() < 1) {
        Log::Info("Haptics unavailable: no haptic device");
        return nullptr;
    }
    SDL_Haptic* device = SDL_HapticOpen(0);
    if (!device) {
        Log::Info(std::string("Haptics unavailable: ") + SDL_GetError());
        return nullptr;
    }
    if (SDL_HapticRumbleInit(device) != 0) {
        Log::Info(std::string("Haptics unavailable: the device cannot rumble (") + SDL_GetError() +
                  ")");
        // The handle is not in the state yet, so Close would not find it. The subsystem stays up
        // until Close.
        SDL_HapticClose(device);
        return nullptr;
    }
    s.device = device;
    return device;
}

}  // namespace

void Haptics::SetEnabled(bool enabled) {
    State().enabled = enabled;
}
bool Haptics::enabled() {
    return State().enabled;
}

void Haptics::SoftImpact() {
    HapticState& s = State();
    if (!s.enabled) return;
    ++s.pulses;
    if (Application::isHeadless()) {
        Log::Info("Haptic pulse: soft impact");
        return;
    }
    if (SDL_Haptic* device = Device(s))
        SDL_HapticRumblePlay(device, kSoftImpactStrength, kSoftImpactMs);
}

int Haptics::pulseCount() {
    return State().pulses;
}
void Haptics::ResetPulseCount() {
    State().pulses = 0;
}

void Haptics::Shutdown() {
    HapticState& s = State();
    s.Close();
    s.deviceTried = false;
}

}  // namespace engine
