/*
 * Cuts a particle system's particle cap and emission rate once, at Start, by a divisor chosen from
 * the device's total memory.
 */
#include "game/presentation/AdjustParticleCount.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/device/device.h"
#include "engine/particles/particle_system.h"

int AdjustParticleCount::Divisor(int totalMemoryMB) {
    // The limit is inclusive: 4096 gives 6, 4097 gives 1.
    return totalMemoryMB <= 4096 ? 6 : 1;
}

void AdjustParticleCount::Start() {
    if (isMemoryChecked) return;
    isMemoryChecked = true;
    const int memory = engine::Device::totalMemoryMB();
    const int divisor = Divisor(memory);
    if (divisor == 1) return;
    auto* particles = gameObject().GetComponent<engine::ParticleSystem>();
    if (!particles) {
        engine::Log::Warning("AdjustParticleCount on '" + gameObject().name() +
                             "' has no particle system");
        return;
    }
    // Integer division rounds down: a cap of 100 becomes 16, and a cap of 5 would become 0 without
    // the floor of one.
    particles->main.maxParticles = std::max(1, particles->main.maxParticles / divisor);
    if (particles->emission.enabled) particles->emission.rateOverTime /= divisor;
}

void AdjustParticleCount::Bind(engine::ClassBuilder<AdjustParticleCount>&) {}

ENGINE_REGISTER(AdjustParticleCount)
