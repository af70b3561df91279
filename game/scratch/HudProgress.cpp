/*
 * Passes a fraction to the HUD's progress bar, dropping it silently if either is missing.
 */
#include "game/scratch/HudProgress.h"

#include "game/hud/ProgressBar.h"
#include "game/hud/UIManager.h"

void SendToHudProgressBar(float fraction) {
    if (UIManager* hud = UIManager::Instance)
        if (ProgressBar* bar = hud->_progressBar.Get()) bar->UpdateProgress(fraction);
}
