/*
 * Picks between the two scene variants by total memory on the first enable, and on low-memory
 * devices also sets the brush of whichever scratch surfaces are assigned.
 */
#include "game/ads/LowEndDeviceHelper.h"

#include "engine/core/game_object.h"
#include "engine/device/device.h"
#include "engine/scratch/scratch_surface.h"

void LowEndDeviceHelper::OnEnable() {
    // Disabling and enabling the object again changes nothing, so the variants and brushes keep
    // the state of the first pass.
    if (isMemoryChecked) return;
    isMemoryChecked = true;
    deviceMemory = static_cast<float>(engine::Device::totalMemoryMB());
    // The limit is inclusive: 4096 MB counts as low-end, 4097 does not.
    isLowEndDevice = deviceMemory <= kLowEndMemoryMB;
    engine::GameObject* normal = normalVariant.Get();
    engine::GameObject* lowEnd = lowEndVariant.Get();
    if (normal) normal->SetActive(!isLowEndDevice);
    if (lowEnd) lowEnd->SetActive(isLowEndDevice);
    if (!isLowEndDevice) return;
    for (const auto& surface : {firstScratchSurface, secondScratchSurface})
        if (engine::ScratchSurface* s = surface.Get()) s->SetBrushSize(kLowEndBrushSize);
}

void LowEndDeviceHelper::Bind(engine::ClassBuilder<LowEndDeviceHelper>& c) {
    c.Field("lowEndVariant", &LowEndDeviceHelper::lowEndVariant);
    c.Field("normalVariant", &LowEndDeviceHelper::normalVariant);
    c.Field("firstScratchSurface", &LowEndDeviceHelper::firstScratchSurface);
    c.Field("secondScratchSurface", &LowEndDeviceHelper::secondScratchSurface);
}

ENGINE_REGISTER(LowEndDeviceHelper)
