#pragma once

// The player's settings and the rated flag. The sound setting is read so often (every chore
// sound) that it is cached: loaded from the store the first time this class is used in a run
// and kept equal to the store by SetSoundState. Writing "SoundState" straight into the store
// is therefore only seen on the next launch. The other settings go to the store every time.
class SettingsState {
  public:
    SettingsState() = delete;

    // Sound effects on (absent: true).
    static bool SoundState();
    static void SetSoundState(bool value);

    // Haptic feedback on (absent: true); stored under "HapticsState".
    static bool HapticState();
    static void SetHapticState(bool value);

    // The player has rated the game (absent: false).
    static bool IsRated();
    static void SetIsRated(bool value);

    // Forgets the cached sound setting, as a new launch would: the next use of the class
    // loads it from the store again.
    static void ResetCacheForTests();
};
