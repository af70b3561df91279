#pragma once

#include <string>
#include <vector>

#include "engine/assets/registry.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/particles/min_max.h"
#include "engine/render/sprite.h"
#include "engine/tween/ease.h"

namespace engine {
class SpriteRenderer;
}

// What makes leaves leaves: air touching one (a collider tagged "Leaves", the blower's gust)
// sends it hopping up and to a side, and then it fades away; the path's dust chore clearing
// its dust fades every leaf still lying (PathwayDustRemoval::removeLeafs). A leaf goes only
// once: one already on its way ignores more air.
//
// The two kinds of leaf differ in what follows the hop (LeafController may fall off the
// screen first, SpriteCycler starts fading half way through it) and in their looks
// (SpriteCycler picks one of its pictures); BlownLeaf::Rules says how.
class BlownLeaf : public engine::Component {
  public:
    float moveUpDistance = 3;
    float sideMoveDistance = 2;
    float moveDuration = 1;

    void OnEnable() override;
    void OnDisable() override;
    void OnTriggerEnter2D(engine::Collider2D& other) override;

    // Fades the leaf out over half a second, then switches it off.
    void AutoFade();
    bool blown() const { return blown_; }

  protected:
    struct Rules {
        bool fadeHalfWayUp;  // the fade starts half way through the hop, not after it
    };
    explicit BlownLeaf(Rules rules) : rules_(rules) {}
    // After the hop ends; the default fades.
    virtual void AfterHop(engine::Vec3 top);
    engine::SpriteRenderer* sprite() const;

  private:
    void Hop();
    Rules rules_;
    bool blown_ = false;
    bool fading_ = false;
    engine::ParticleRandom random_;
};

// A leaf lying in the scene (or scattered by a LeafMover); with adGravity it drops off the
// screen after its hop before it fades.
class LeafController : public BlownLeaf {
    ENGINE_COMPONENT(LeafController, "LeafController")
    bool adGravity = false;
    LeafController();

  protected:
    void AfterHop(engine::Vec3 top) override;
};

// A leaf with a choice of pictures: each one shows the next picture in turn, counted by the
// LeafMover that scattered it (the number of the leaf picks both its template and its picture),
// or by its place among its siblings when it was laid in the scene by hand.
class SpriteCycler : public BlownLeaf {
    ENGINE_COMPONENT(SpriteCycler, "SpriteCycler")
    std::vector<engine::SpritePtr> sprites;
    SpriteCycler();
    void OnEnable() override;
    int shownIndex() const { return shown_; }

  private:
    int shown_ = -1;
};

// Scatters leaves: each copy of the next template in turn appears at the spawn point, hops up
// and flies to a random spot of the target sprite. At start it scatters `startCount` at once
// (80 on the path); the scissors call SpawnAndMove for the leaves they cut.
class LeafMover : public engine::Component {
    ENGINE_COMPONENT(LeafMover, "LeafMover")
    engine::Ref<engine::GameObject> spawnPoint;  // empty: the mover itself
    engine::Ref<engine::SpriteRenderer> targetSpriteRenderer;
    float upwardOffset = 0.5f;
    float upwardDuration = 0.3f;
    float moveDuration = 1;
    engine::Ease upwardEase = engine::Ease::OutSine;
    engine::Ease moveEase = engine::Ease::InOutQuad;
    std::vector<std::string> leafTemplates;  // template resource names, used in turn
    // The number of the next leaf. It picks the template (round robin) and, through
    // LastLeafNumber, the picture of a SpriteCycler on it: one count for both.
    int currentTemplateIndex = 0;
    int startCount = 80;
    int seed = 1;

    void Start() override;
    // One more leaf; warns and does nothing without templates.
    void SpawnAndMove();
    // The number the last leaf was made with (-1 before the first).
    int LastLeafNumber() const { return lastLeaf_; }

  private:
    engine::Vec3 RandomLandingPoint();
    int lastLeaf_ = -1;
    engine::ParticleRandom random_{1};
    bool seeded_ = false;
};
