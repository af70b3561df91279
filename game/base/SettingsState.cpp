/*
 * Serves the sound setting from a cached value and passes the haptic and rated flags through to
 * the store. Each getter and setter first calls EnsureLoaded, so whichever runs first fixes the
 * sound value that later reads see until SetSoundState or a reset changes it.
 */
#include "game/base/SettingsState.h"

#include <optional>

#include "game/base/PlayerPrefsManager.h"
#include "game/base/PrefsKeys.h"

namespace {

// Empty means not loaded yet, which a plain bool could not tell from sound off.
std::optional<bool> soundState;

// Every entry point counts as "using the class", as the cache is filled on first use.
void EnsureLoaded() {
    if (!soundState) soundState = PlayerPrefsManager::ReadBool(PrefsKeys::SoundState, true);
}

}  // namespace

bool SettingsState::SoundState() {
    EnsureLoaded();
    return *soundState;
}

void SettingsState::SetSoundState(bool value) {
    EnsureLoaded();
    PlayerPrefsManager::WriteBool(PrefsKeys::SoundState, value);
    soundState = value;
}

bool SettingsState::HapticState() {
    EnsureLoaded();
    return PlayerPrefsManager::ReadBool(PrefsKeys::HapticsState, true);
}

void SettingsState::SetHapticState(bool value) {
    EnsureLoaded();
    PlayerPrefsManager::WriteBool(PrefsKeys::HapticsState, value);
}

bool SettingsState::IsRated() {
    EnsureLoaded();
    return PlayerPrefsManager::ReadBool(PrefsKeys::Rated, false);
}

void SettingsState::SetIsRated(bool value) {
    EnsureLoaded();
    PlayerPrefsManager::WriteBool(PrefsKeys::Rated, value);
}

void SettingsState::ResetCacheForTests() {
    soundState.reset();
}
