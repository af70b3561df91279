#pragma once

// Puts the player's stored sound and vibration switches into effect: the game's mixer is
// muted while the sound is off, haptic pulses are dropped while vibration is off. Run at
// start-up (so a restart keeps the switches) and whenever a switch is used.
void ApplyStoredSoundAndHaptics();
