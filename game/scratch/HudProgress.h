#pragma once

// Sends a fraction to the HUD progress bar of the gameplay scene; nothing without a HUD.
void SendToHudProgressBar(float fraction);
