/*
 * Ties the key names used in assets to the members of each particle settings struct, one Bind per
 * struct. The member's type decides what a key may hold, and a key left out keeps the default from
 * the header. The strings are part of the asset format: renaming a member is free, but changing
 * its string breaks assets that use it.
 */
#include "engine/particles/particle_modules.h"

namespace engine {

void ParticleMainModule::Bind(ClassBuilder<ParticleMainModule>& c) {
    using M = ParticleMainModule;
    // The start values are MinMaxFloat or MinMaxColor and so accept a pair as well as a constant;
    // duration, drag and the other plain floats take a single number.
    c.Field("duration", &M::duration)
        .Field("looping", &M::looping)
        .Field("prewarm", &M::prewarm)
        .Field("startDelay", &M::startDelay)
        .Field("startLifetime", &M::startLifetime)
        .Field("startSpeed", &M::startSpeed)
        .Field("startSize", &M::startSize)
        .Field("startRotation", &M::startRotation)
        .Field("startColor", &M::startColor)
        .Field("gravityModifier", &M::gravityModifier)
        .Field("drag", &M::drag)
        .Field("simulationSpace", &M::simulationSpace)
        .Field("simulationSpeed", &M::simulationSpeed)
        .Field("useUnscaledTime", &M::useUnscaledTime)
        .Field("playOnAwake", &M::playOnAwake)
        .Field("maxParticles", &M::maxParticles);
}

void ParticleBurst::Bind(ClassBuilder<ParticleBurst>& c) {
    // The fields work together: time 1, cycles 3 and interval 0.1 describe bursts at 1.0, 1.1 and
    // 1.2 s into the cycle.
    c.Field("time", &ParticleBurst::time)
        .Field("count", &ParticleBurst::count)
        .Field("cycles", &ParticleBurst::cycles)
        .Field("interval", &ParticleBurst::interval);
}

void ParticleEmissionModule::Bind(ClassBuilder<ParticleEmissionModule>& c) {
    // Each entry of bursts is an object with the keys bound by ParticleBurst.
    c.Field("enabled", &ParticleEmissionModule::enabled)
        .Field("rateOverTime", &ParticleEmissionModule::rateOverTime)
        .Field("bursts", &ParticleEmissionModule::bursts);
}

void ParticleShapeModule::Bind(ClassBuilder<ParticleShapeModule>& c) {
    using S = ParticleShapeModule;
    // All shapes share one set of keys, whichever shapeType is chosen: radius belongs to Circle
    // and Cone, angle to Cone, boxSize to Box.
    c.Field("enabled", &S::enabled)
        .Field("shapeType", &S::shapeType)
        .Field("radius", &S::radius)
        .Field("angle", &S::angle)
        .Field("rotation", &S::rotation)
        .Field("boxSize", &S::boxSize)
        .Field("randomDirection", &S::randomDirection);
}

void ParticleColorOverLifetime::Bind(ClassBuilder<ParticleColorOverLifetime>& c) {
    // enabled defaults to false here and in the two structs below, unlike emission and shape, so
    // an asset that gives only start and end leaves it off.
    c.Field("enabled", &ParticleColorOverLifetime::enabled)
        .Field("start", &ParticleColorOverLifetime::start)
        .Field("end", &ParticleColorOverLifetime::end);
}

void ParticleSizeOverLifetime::Bind(ClassBuilder<ParticleSizeOverLifetime>& c) {
    // These are factors, not sizes: with the defaults 1 and 0, a particle of start size 2 goes
    // from 2 to nothing.
    c.Field("enabled", &ParticleSizeOverLifetime::enabled)
        .Field("start", &ParticleSizeOverLifetime::start)
        .Field("end", &ParticleSizeOverLifetime::end);
}

void ParticleRotationOverLifetime::Bind(ClassBuilder<ParticleRotationOverLifetime>& c) {
    // A range across zero such as [-90, 90] lets particles turn either way.
    c.Field("enabled", &ParticleRotationOverLifetime::enabled)
        .Field("angularVelocity", &ParticleRotationOverLifetime::angularVelocity);
}

}  // namespace engine
