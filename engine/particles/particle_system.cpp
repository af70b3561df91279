/*
 * Runs a particle effect on the CPU, from birth through ageing to drawing. Each frame LateUpdate
 * passes the scaled frame time to Simulate, which ages the live particles, then lets Emission add
 * new ones, then ends a one-shot that has run out. Emission cuts the step at cycle boundaries and
 * tells Spawn how old each newborn will be when the step ends. All of this works on one vector of
 * particles, whose size and limits EnsurePool settles before anything is added. Draw reads that
 * vector without changing it.
 */
#include "engine/particles/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/render/sprite_codec.h"

namespace engine {

namespace {

constexpr float kGravity = 9.81f;
// A bad asset asking for millions of particles gets this many.
constexpr int kPoolLimit = 100000;

// Seeds depend on the order of the calls and not on a clock, so systems that wake in the same
// order get the same seeds on each run. The multiplier is odd, so seeds do not repeat until the
// counter wraps.
uint32_t NextAutoSeed() {
    static uint32_t counter = 0;
    return 0x2545f491u * ++counter;
}

// Positive angles turn counter-clockwise: (0, 1) turned by 90 degrees gives (-1, 0).
Vec2 Rotated(Vec2 v, float degrees) {
    const float r = degrees * kDeg2Rad, c = std::cos(r), s = std::sin(r);
    return {c * v.x - s * v.y, s * v.x + c * v.y};
}

}  // namespace

const SpritePtr& ParticleSystem::DefaultSprite() {
    // Built on the first call and shared by every system that has no sprite.
    static const SpritePtr dot = [] {
        constexpr int kSize = 32;
        auto texture = std::make_shared<Texture>(kSize, kSize);
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                // Pixel centres mapped to -1..1: column 0 gives -0.96875 and column 31 gives
                // 0.96875.
                const float dx = (x + 0.5f) / kSize * 2 - 1, dy = (y + 0.5f) / kSize * 2 - 1;
                // Corner pixels lie about 1.37 from the centre, where the falloff formula would
                // climb back to about 0.5; the clamp gives them alpha 0.
                const float d = std::min(1.0f, std::sqrt(dx * dx + dy * dy));
                const float alpha = (1 - d) * (1 - d) * (1 + 2 * d);  // smooth falloff to the rim
                texture->SetPixel(x, y, Color32::From({1, 1, 1, alpha}));
            }
        return Sprite::Create(texture, {0.5f, 0.5f}, kSize);
    }();
    return dot;
}

template <typename F>
void ParticleSystem::ForEachSystem(bool withChildren, F&& f) {
    if (!withChildren) {
        f(*this);
        return;
    }
    // With children, this system is reached only through the search, so it is not called a second
    // time here.
    for (ParticleSystem* system : gameObject().GetComponentsInChildren<ParticleSystem>(true))
        f(*system);
}

void ParticleSystem::EnsurePool() {
    // The clamped value is written back to the public setting: -5 becomes 0, and 5000000 becomes
    // kPoolLimit.
    main.maxParticles = std::clamp(main.maxParticles, 0, kPoolLimit);
    if (particles_.capacity() < static_cast<size_t>(main.maxParticles))
        particles_.reserve(static_cast<size_t>(main.maxParticles));
    // A lowered limit drops particles from the end of the vector at once, whatever their age.
    if (particles_.size() > static_cast<size_t>(main.maxParticles))
        particles_.resize(static_cast<size_t>(main.maxParticles));
    // Emission indexes burstFired_ by burst, so the sizes must match. A change in the number of
    // bursts sets every counter back to 0.
    if (burstFired_.size() != emission.bursts.size()) burstFired_.assign(emission.bursts.size(), 0);
}

void ParticleSystem::Awake() {
    // Seeding happens once; changing randomSeed after that has no effect on the running sequence.
    if (!seeded_) {
        random_.Seed(randomSeed ? static_cast<uint32_t>(randomSeed) : NextAutoSeed());
        seeded_ = true;
    }
    EnsurePool();
}

void ParticleSystem::OnEnable() {
    // Only this system: the ones below it decide by their own playOnAwake.
    if (main.playOnAwake) Play(false);
}

void ParticleSystem::OnDisable() {
    Stop(false, true);
}

// Starts the cycle afresh but leaves live particles alone, so those of an earlier run finish
// beside the new ones. The flags must be set before prewarming, since Simulate emits only while
// emitting_ is set.
void ParticleSystem::Restart() {
    EnsurePool();
    playing_ = emitting_ = true;
    time_ = 0;
    rateCarry_ = 0;
    delayLeft_ = std::max(main.startDelay, 0.0f);
    std::fill(burstFired_.begin(), burstFired_.end(), 0);
    if (main.prewarm && main.looping && main.duration > 0) {
        // As if the effect had been running for a whole cycle before it was shown.
        delayLeft_ = 0;
        // The last step is trimmed to fit: a duration of 0.05 runs as about 0.033 and 0.017. These
        // steps are effect time, so simulationSpeed plays no part.
        constexpr float kStep = 1.0f / 30.0f;
        for (float t = 0; t < main.duration; t += kStep)
            Simulate(std::min(kStep, main.duration - t));
    }
}

void ParticleSystem::Play(bool withChildren) {
    ForEachSystem(withChildren, [](ParticleSystem& s) {
        // A system still playing is left as it is, and that includes a one-shot whose last
        // particles are still alive.
        if (!s.playing_) s.Restart();
    });
}

void ParticleSystem::Stop(bool withChildren, bool clear) {
    ForEachSystem(withChildren, [clear](ParticleSystem& s) {
        // Simulate ages particles whatever these flags say, so the ones left here still move and
        // die.
        s.playing_ = s.emitting_ = false;
        if (clear) s.particles_.clear();
    });
}

void ParticleSystem::Clear(bool withChildren) {
    // Emission goes on if it was running; only the particles go.
    ForEachSystem(withChildren, [](ParticleSystem& s) { s.particles_.clear(); });
}

void ParticleSystem::Emit(int count) {
    EnsurePool();
    // Neither emission.enabled nor the play state is asked. Births beyond the pool limit are
    // dropped by Spawn, and a count of 0 or less does nothing.
    for (int i = 0; i < count; ++i) Spawn(0);
}

// Random values are drawn in a fixed order from one generator, so for a given seed, reordering or
// adding a draw changes every later particle.
void ParticleSystem::Spawn(float age) {
    if (particles_.size() >= static_cast<size_t>(main.maxParticles)) return;
    Vec2 position{}, direction{0, 1};
    if (shape.enabled) {
        switch (shape.shapeType) {
            case ParticleShapeType::Point:
                direction = Rotated({0, 1}, random_.Range(0, 360));
                break;
            case ParticleShapeType::Circle: {
                const float angle = random_.Range(0, 360);
                // The square root spreads births evenly over the area: a draw of 0.25 lands at
                // half the radius, and that inner disc holds a quarter of the area.
                const float distance = shape.radius * std::sqrt(random_.Next());
                direction = Rotated({0, 1}, angle);
                position = direction * distance;
                break;
            }
            case ParticleShapeType::Cone:
                position = {random_.Range(-shape.radius, shape.radius), 0};
                // The angle is measured to either side of up, so 25 opens a fan of 50 degrees.
                direction = Rotated({0, 1}, random_.Range(-shape.angle, shape.angle));
                break;
            case ParticleShapeType::Box:
                position = {random_.Range(-0.5f, 0.5f) * shape.boxSize.x,
                            random_.Range(-0.5f, 0.5f) * shape.boxSize.y};
                break;
        }
        position = Rotated(position, shape.rotation);
        direction = Rotated(direction, shape.rotation);
        // Replaces only the direction; the birth position from the shape stays.
        if (shape.randomDirection) direction = Rotated({0, 1}, random_.Range(0, 360));
    }
    Particle p;
    // The floor keeps Draw's age / lifetime from dividing by zero.
    p.lifetime = std::max(main.startLifetime.Sample(random_), 1e-3f);
    const float speed = main.startSpeed.Sample(random_);
    p.size = main.startSize.Sample(random_);
    p.rotation = main.startRotation.Sample(random_);
    p.color = main.startColor.Sample(random_);
    p.angularVelocity =
        rotationOverLifetime.enabled ? rotationOverLifetime.angularVelocity.Sample(random_) : 0;
    // World particles are converted once, at birth, so moving the object later does not drag them
    // along. Normalizing the direction keeps the object's scale out of the speed.
    if (main.simulationSpace == ParticleSimulationSpace::World) {
        const Mat4& m = transform().localToWorldMatrix();
        position = m.MultiplyPoint({position, 0}).xy();
        direction = m.MultiplyVector({direction, 0}).xy().Normalized();
    }
    p.position = position;
    p.velocity = direction * speed;
    particles_.push_back(p);
    // Born partway through the frame: catch up with the rest of it.
    if (age > 0) {
        // The catch-up is a straight line; gravity and drag start with the next Age.
        Particle& born = particles_.back();
        born.age = age;
        born.position += born.velocity * age;
        born.rotation += born.angularVelocity * age;
    }
}

void ParticleSystem::Emission(float seconds) {
    EnsurePool();
    // Without the floor, a looping system of zero duration would take steps of 0 and never leave
    // the loop below.
    const float duration = std::max(main.duration, 1e-3f);
    float elapsed = 0;  // of this frame, so new particles know how old they are at its end
    // A delay that ends inside the step leaves the rest for emission: 0.01 left of a 0.03 step
    // gives 0.02.
    if (delayLeft_ > 0) {
        const float wait = std::min(delayLeft_, seconds);
        delayLeft_ -= wait;
        elapsed = wait;
    }
    while (emitting_ && elapsed < seconds) {
        // Stops at the end of the step or of the cycle, whichever is nearer: 0.25 seconds of a
        // looping 0.1 cycle run as 0.1, 0.1 and 0.05.
        const float step = std::min(seconds - elapsed, duration - time_);
        const float from = time_, to = time_ + step;
        for (size_t i = 0; i < emission.bursts.size(); ++i) {
            const ParticleBurst& burst = emission.bursts[i];
            // Time 0.5, interval 0.2 and 3 cycles fire at 0.5, 0.7 and 0.9. With interval 0 all
            // the cycles fire in the same pass.
            while (burstFired_[i] < std::max(burst.cycles, 1)) {
                const float at = burst.time + burstFired_[i] * std::max(burst.interval, 0.0f);
                // A burst at the very end of a cycle fires as the cycle closes.
                const bool due = at < to || (to >= duration - 1e-6f && at <= duration);
                if (!due) break;
                // Counted even while emission is disabled, so a burst missed that way does not
                // fire late once it is enabled.
                ++burstFired_[i];
                const float age = std::clamp(seconds - elapsed - (at - from), 0.0f, seconds);
                if (emission.enabled)
                    for (int n = 0; n < burst.count; ++n) Spawn(age);
            }
        }
        if (emission.enabled && emission.rateOverTime > 0) {
            rateCarry_ += emission.rateOverTime * step;
            const float spacing = 1.0f / emission.rateOverTime;
            // At rate 20 a step of 0.06 owes 1.2 particles. One is born, 0.2 is carried over, and
            // its age is 0.2 * 0.05 = 0.01, as the debt reached 1 at 0.05. The debt is paid even
            // when the pool is full, so no backlog builds up.
            while (rateCarry_ >= 1) {
                rateCarry_ -= 1;
                // Spread over the step, the last one born at its end.
                Spawn(std::max(0.0f, seconds - elapsed - step + rateCarry_ * spacing));
            }
        }
        time_ = to;
        elapsed += step;
        // The tolerance catches sums that rounding leaves just short of the duration.
        if (time_ >= duration - 1e-6f) {
            if (main.looping) {
                time_ = 0;
                std::fill(burstFired_.begin(), burstFired_.end(), 0);
            } else {
                time_ = duration;
                // Ends the loop; playing_ stays set until Simulate finds no particles left.
                emitting_ = false;
            }
        }
    }
}

void ParticleSystem::Age(float seconds) {
    Vec2 gravity{0, -kGravity * main.gravityModifier};
    // Local positions need gravity in local axes, or a turned object would make its particles fall
    // sideways.
    if (main.simulationSpace == ParticleSimulationSpace::Local && main.gravityModifier != 0)
        gravity = transform().worldToLocalMatrix().MultiplyVector({gravity, 0}).xy();
    // Drag 3 over 0.1 seconds keeps 0.7 of the velocity. The floor at 0 makes a long step stop a
    // particle instead of reversing it.
    const float keep = std::max(0.0f, 1.0f - main.drag * seconds);
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.age += seconds;
        if (p.age >= p.lifetime) {
            // Order does not matter within one system: the last takes the dead one's place.
            p = particles_.back();
            particles_.pop_back();
            // The index stays put, because the particle just moved into this slot has not been
            // aged yet.
            continue;
        }
        p.velocity = (p.velocity + gravity * seconds) * keep;
        p.position += p.velocity * seconds;
        p.rotation += p.angularVelocity * seconds;
        ++i;
    }
}

void ParticleSystem::Simulate(float seconds) {
    if (seconds <= 0) return;
    // Ageing comes before emission because newborns already carry their age at the end of this
    // step and would otherwise be aged twice.
    Age(seconds);
    if (emitting_) Emission(seconds);
    if (playing_ && !emitting_ && particles_.empty()) playing_ = false;
}

void ParticleSystem::LateUpdate() {
    const float dt = main.useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime();
    // Runs whether playing or not, so stopped effects play out; a speed of 0 freezes everything.
    Simulate(dt * main.simulationSpeed);
}

void ParticleSystem::Draw(DrawContext& context) {
    if (particles_.empty()) return;
    const Sprite* look = sprite && sprite->texture() ? sprite.get() : DefaultSprite().get();
    const Vec2 spriteSize = look->size();
    // Particle size is the height and the width follows the sprite: one twice as wide as tall
    // draws at 2 * size by size.
    const float aspect = spriteSize.y > 0 ? spriteSize.x / spriteSize.y : 1;
    const bool local = main.simulationSpace == ParticleSimulationSpace::Local;
    const Mat4& toWorld = transform().localToWorldMatrix();
    // The x scale alone sizes particles, in both simulation spaces; the absolute value keeps
    // mirrored objects visible.
    const float scale = std::fabs(transform().lossyScale().x);
    const float turn = local ? transform().eulerAngles().z : 0;
    for (const Particle& p : particles_) {
        const float t = p.age / p.lifetime;
        Color color = p.color;
        if (colorOverLifetime.enabled)
            color = color * Color::Lerp(colorOverLifetime.start, colorOverLifetime.end, t);
        float size = p.size * scale;
        if (sizeOverLifetime.enabled) size *= Lerp(sizeOverLifetime.start, sizeOverLifetime.end, t);
        if (size <= 0 || color.a <= 0) continue;
        const Vec2 at = local ? toWorld.MultiplyPoint({p.position, 0}).xy() : p.position;
        context.DrawQuad(look, at, {size * aspect, size}, p.rotation + turn, color);
    }
}

void ParticleSystem::Bind(ClassBuilder<ParticleSystem>& c) {
    // The bound Play, Stop and Clear use the default arguments, so they reach child systems too,
    // and Stop lets live particles finish.
    c.Field("main", &ParticleSystem::main)
        .Field("emission", &ParticleSystem::emission)
        .Field("shape", &ParticleSystem::shape)
        .Field("colorOverLifetime", &ParticleSystem::colorOverLifetime)
        .Field("sizeOverLifetime", &ParticleSystem::sizeOverLifetime)
        .Field("rotationOverLifetime", &ParticleSystem::rotationOverLifetime)
        .Field("sprite", &ParticleSystem::sprite)
        .Field("randomSeed", &ParticleSystem::randomSeed)
        .Field("sortingLayerName", &ParticleSystem::sortingLayerName)
        .Field("sortingOrder", &ParticleSystem::sortingOrder)
        .Method("Play", ArgKind::None, [](ParticleSystem& s, const MethodArg&) { s.Play(); })
        .Method("Stop", ArgKind::None, [](ParticleSystem& s, const MethodArg&) { s.Stop(); })
        .Method("Clear", ArgKind::None, [](ParticleSystem& s, const MethodArg&) { s.Clear(); })
        .Method("Emit", ArgKind::Int, [](ParticleSystem& s, const MethodArg& a) { s.Emit(a.i); });
}

}  // namespace engine

ENGINE_REGISTER(engine::ParticleSystem)
