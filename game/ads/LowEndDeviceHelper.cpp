#include "game/ads/LowEndDeviceHelper.h"

#include "engine/core/game_object.h"
#include "engine/device/device.h"
#include "engine/scratch/scratch_surface.h"

void LowEndDeviceHelper::OnEnable() {
    if (isMemoryChecked) return;
    isMemoryChecked = true;
    deviceMemory = static_cast<float>(engine::Device::totalMemoryMB());
    isLowEndDevice = deviceMemory <= kLowEndMemoryMB;
    if (isLowEndDevice) {
        if (normalVariant) normalVariant->SetActive(false);
        if (lowEndVariant) lowEndVariant->SetActive(true);
        if (firstScratchSurface) firstScratchSurface->SetBrushSize(kLowEndBrushSize);
        if (secondScratchSurface) secondScratchSurface->SetBrushSize(kLowEndBrushSize);
    } else {
        if (normalVariant) normalVariant->SetActive(true);
        if (lowEndVariant) lowEndVariant->SetActive(false);
    }
}
