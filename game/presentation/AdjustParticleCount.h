#pragma once

#include "engine/assets/registry.h"
#include "engine/core/component.h"

// Thins a particle effect out on devices with little memory: at 4096 MB or less it keeps a
// sixth of the particles and of the emission rate (never fewer than one particle). Once.
class AdjustParticleCount : public engine::Component {
    ENGINE_COMPONENT(AdjustParticleCount, "AdjustParticleCount")

    bool isMemoryChecked = false;

    void Start() override;
    // The share kept for a device with this much memory: 6 keeps a sixth, 1 everything.
    static int Divisor(int totalMemoryMB);
};
