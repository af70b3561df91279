/*
 * Reads both stored switches, pushes them into the audio mixer and the haptics engine and logs
 * them; the sound flag is inverted on the way because the mixer takes a mute switch.
 */
#include "game/base/SoundAndHaptics.h"

#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/haptics/haptics.h"
#include "game/base/SettingsState.h"

void ApplyStoredSoundAndHaptics() {
    const bool sound = SettingsState::SoundState();
    const bool haptics = SettingsState::HapticState();
    engine::AudioSystem::Get().SetMasterMute(!sound);
    engine::Haptics::SetEnabled(haptics);
    engine::Log::Info(std::string("Settings: sound ") + (sound ? "on" : "off") + ", vibration " +
                      (haptics ? "on" : "off"));
}
