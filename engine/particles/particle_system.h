#pragma once

#include <cstdint>
#include <vector>

#include "engine/assets/registry.h"
#include "engine/particles/particle_modules.h"
#include "engine/render/drawable.h"
#include "engine/render/sprite.h"

namespace engine {

// A particle effect: water spray, dust, sparks, confetti, sparkles, foam. A looping or
// one-shot cycle of `main.duration` seconds emits particles at `emission.rateOverTime` and in
// bursts from the shape; each lives its lifetime, falls with gravity, fades and shrinks with
// the over-lifetime settings, and is drawn as a tinted sprite (a soft dot without one).
//
// Switching the object on plays it when `main.playOnAwake` is set; switching it off stops it
// and clears its particles, so a tool's spray starts fresh each time it is shown. Particles
// live in a pool of `main.maxParticles` made when that number changes, never while playing.
//
// The game trims effects on small devices from code:
//   ps->main.maxParticles = std::max(1, ps->main.maxParticles / 6);
//   if (ps->emission.enabled) ps->emission.rateOverTime /= 6;
class ParticleSystem : public Drawable {
    ENGINE_COMPONENT(ParticleSystem, "ParticleSystem")

    ParticleMainModule main;
    ParticleEmissionModule emission;
    ParticleShapeModule shape;
    ParticleColorOverLifetime colorOverLifetime;
    ParticleSizeOverLifetime sizeOverLifetime;
    ParticleRotationOverLifetime rotationOverLifetime;
    SpritePtr sprite;    // null: a soft round dot
    int randomSeed = 0;  // 0: a seed of its own, the same on every run

    // Play and Stop also reach the particle systems below this one, as an effect made of
    // several systems (confetti plus sparkles) expects.
    void Play(bool withChildren = true);
    // Ends emission; live particles play out unless cleared.
    void Stop(bool withChildren = true, bool clear = false);
    void Clear(bool withChildren = true);
    // Births count particles now, whether playing or not.
    void Emit(int count);
    // Advances the effect by seconds of its own time (the frame does this itself).
    void Simulate(float seconds);

    // From Play until Stop, or until a one-shot cycle has ended and its last particle died.
    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return emitting_; }
    // Neither playing nor showing any particle.
    bool isStopped() const { return !playing_ && particles_.empty(); }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    // Seconds into the current cycle.
    float time() const { return time_; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    void Draw(DrawContext& context) override;

    // The soft dot drawn when no sprite is set, made once.
    static const SpritePtr& DefaultSprite();

  private:
    struct Particle {
        Vec2 position;  // in the simulation space
        Vec2 velocity;
        float age = 0, lifetime = 1;
        float size = 1;
        float rotation = 0, angularVelocity = 0;
        Color color;
    };

    void Restart();
    void EnsurePool();
    void Spawn(float age);
    void Emission(float seconds);
    void Age(float seconds);
    template <typename F>
    void ForEachSystem(bool withChildren, F&& f);

    std::vector<Particle> particles_;
    std::vector<int> burstFired_;  // per burst: how many of its cycles fired this cycle
    ParticleRandom random_;
    bool seeded_ = false;
    bool playing_ = false;
    bool emitting_ = false;
    float time_ = 0;
    float delayLeft_ = 0;
    float rateCarry_ = 0;  // the part of a particle owed by the rate so far
};

}  // namespace engine
