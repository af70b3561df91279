#pragma once

#include <string>
#include <vector>

#include "engine/assets/registry.h"
#include "engine/assets/scene_event.h"
#include "engine/core/component.h"
#include "engine/core/layers.h"
#include "engine/core/object.h"
#include "engine/math/vec.h"
#include "engine/particles/min_max.h"
#include "engine/render/sprite.h"
#include "game/flow/Task.h"

namespace engine {
class Collider2D;
class SpriteRenderer;
}  // namespace engine

// A thrown slipper: it flips through its frames while it flies; on the hit it leaves its puff
// where it struck, hops aside and drops off the screen, flipping again.
class slipperAnimation : public engine::Component {
    ENGINE_COMPONENT(slipperAnimation, "slipperAnimation")

    engine::Ref<engine::SpriteRenderer> spriteRenderer;  // its own when not set
    std::vector<engine::SpritePtr> animationSprites;
    float spriteChangeInterval = 0.1f;
    engine::Ref<engine::GameObject> slipperParticle;  // the hit puff
    int currentSpriteIndex = 0;

    static constexpr float kHopHeight = 0.8f;
    static constexpr float kHopSeconds = 0.2f;
    static constexpr float kHopSide = 0.5f;
    static constexpr float kHopWait = 0.05f;
    static constexpr float kFallDistance = 15;
    static constexpr float kFallSeconds = 2;

    void Start() override;
    void Update() override;
    // Restarts the flip-book from its first frame.
    void StartSpriteAnimation();
    // The hit: puff, hop and fall. Only while it flips, so a second call does nothing.
    void StopSpriteAnimation();
    // Hop by jumpHeight over jumpDuration, then fall; the gravity is not used (the fall is a
    // plain move).
    void PlayJumpAndFallEffect(float jumpHeight, float fallGravity, float jumpDuration);
    bool animating() const { return animating_; }

  private:
    void ShowFrame();
    bool animating_ = false;
    float frameTime_ = 0;
    engine::ParticleRandom random_{7};
};

// Swat the lizards: each tap on one (a collider on the "Targets" layer) throws a slipper from
// the top of the screen at it; the hit lizard drops away. The chore ends on the hitsToFinish-th
// hit, once: a stage with more lizards than that can still swat the rest without ending it
// again.
class SlipperMove : public Task {
    ENGINE_COMPONENT(SlipperMove, "SlipperMove")

    std::string slipper;  // template of the thrown slipper (with a slipperAnimation)
    int layerMask = 1 << engine::Layers::kTargets;
    engine::SceneEvent onStageStarted;
    engine::SceneEvent onStageCompleted;
    std::vector<engine::SpritePtr> moverSprites;
    int hitsToFinish = 3;
    float dropDistance = 10;  // the hit lizard's fall, far enough to leave the close-up
    int _counter = 0;

    static constexpr float kSpeed = 25;         // units a second
    static constexpr float kArrived = 0.1f;     // units
    static constexpr float kStartAbove = 10;    // below the top of the screen, as thrown
    static constexpr float kDropDistance = 10;  // the hit lizard's fall
    static constexpr float kDropSeconds = 2;
    static constexpr float kHintReach = 100;  // every lizard in the room

    // The slipper's size on its way: 0.8 while further than 5 units, down to 0.3 on arrival.
    static float FlightScale(float distance);

    void StartTask(Stage* stage) override;
    void Update() override;
    // Tap the next lizard still there; busy while slippers are in the air.
    PlayHint Hint() const override;
    int flying() const { return static_cast<int>(flights_.size()); }

  private:
    struct Flight {
        engine::Ref<engine::GameObject> slipper;
        engine::Ref<engine::GameObject> target;
        engine::Vec3 to;
    };
    void Throw(engine::Collider2D& hit, engine::Vec3 at);
    bool Fly(Flight& flight, float dt);  // true once it has landed
    void Hit(engine::GameObject* target);

    std::vector<Flight> flights_;
};
