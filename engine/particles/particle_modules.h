#pragma once

#include <vector>

#include "engine/assets/registry.h"
#include "engine/particles/min_max.h"

namespace engine {

enum class ParticleSimulationSpace { Local, World };
enum class ParticleShapeType { Point, Circle, Cone, Box };

}  // namespace engine

ENGINE_ENUM_NAMES(engine::ParticleSimulationSpace,
                  {"Local", engine::ParticleSimulationSpace::Local},
                  {"World", engine::ParticleSimulationSpace::World})
ENGINE_ENUM_NAMES(engine::ParticleShapeType, {"Point", engine::ParticleShapeType::Point},
                  {"Circle", engine::ParticleShapeType::Circle},
                  {"Cone", engine::ParticleShapeType::Cone},
                  {"Box", engine::ParticleShapeType::Box})

namespace engine {

// The settings of a particle system, grouped as an effects artist thinks of them. Each group
// is an object in the asset ("main": {...}, "emission": {...}) and only the values given
// change; the defaults are those of a fresh effect.

struct ParticleMainModule {
    ENGINE_STRUCT(ParticleMainModule, "ParticleMain")

    float duration = 5;    // seconds of one emission cycle
    bool looping = true;   // start the cycle again at its end
    bool prewarm = false;  // a looping effect starts as if it had run one cycle already
    float startDelay = 0;  // seconds between Play and the first emission
    MinMaxFloat startLifetime{5};
    MinMaxFloat startSpeed{5};     // world units a second, along the shape's direction
    MinMaxFloat startSize{1};      // world units
    MinMaxFloat startRotation{0};  // degrees
    MinMaxColor startColor;
    float gravityModifier = 0;  // times 9.81 units/s^2, downwards in the world
    float drag = 0;             // share of the speed lost per second (foam and dust settle)
    ParticleSimulationSpace simulationSpace = ParticleSimulationSpace::Local;
    float simulationSpeed = 1;
    bool useUnscaledTime = false;
    bool playOnAwake = true;  // starts whenever its object becomes active
    int maxParticles = 1000;  // alive at once; emission waits while the pool is full
};

struct ParticleBurst {
    ENGINE_STRUCT(ParticleBurst, "ParticleBurst")

    float time = 0;  // seconds into the cycle
    int count = 30;
    int cycles = 1;         // how many times it fires per cycle
    float interval = 0.1f;  // seconds between those times
};

struct ParticleEmissionModule {
    ENGINE_STRUCT(ParticleEmissionModule, "ParticleEmission")

    bool enabled = true;
    float rateOverTime = 10;  // particles a second
    std::vector<ParticleBurst> bursts;
};

// Where particles are born and which way they fly, in the emitter's space. The direction is
// up (+y) turned by `rotation` degrees about z.
struct ParticleShapeModule {
    ENGINE_STRUCT(ParticleShapeModule, "ParticleShape")

    bool enabled = true;
    ParticleShapeType shapeType = ParticleShapeType::Cone;
    float radius = 1;              // Circle: the disc; Cone: the width of the mouth either side
    float angle = 25;              // Cone: degrees either side of the direction
    float rotation = 0;            // degrees about z; 0 is up
    Vec2 boxSize{1, 1};            // Box
    bool randomDirection = false;  // any direction instead of the shape's own
};

struct ParticleColorOverLifetime {
    ENGINE_STRUCT(ParticleColorOverLifetime, "ParticleColorOverLifetime")

    bool enabled = false;
    Color start{1, 1, 1, 1};  // multiplies the start colour at birth...
    Color end{1, 1, 1, 0};    // ...blending to this at death
};

struct ParticleSizeOverLifetime {
    ENGINE_STRUCT(ParticleSizeOverLifetime, "ParticleSizeOverLifetime")

    bool enabled = false;
    float start = 1;  // multiplies the start size at birth...
    float end = 0;    // ...blending to this at death
};

struct ParticleRotationOverLifetime {
    ENGINE_STRUCT(ParticleRotationOverLifetime, "ParticleRotationOverLifetime")

    bool enabled = false;
    MinMaxFloat angularVelocity{0};  // degrees a second (confetti tumbles)
};

}  // namespace engine
