#pragma once

#include "engine/assets/registry.h"
#include "engine/assets/scene_event.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_types.h"

namespace engine {
class AudioSource;
class SpriteRenderer;
}  // namespace engine

namespace Quillmoth::Tidyvale::ModernHouseLawn {

// A bug in the lawn. It crawls to its end point; when the magnifying glass (a collider tagged
// "CollisionObject") comes over it, it is found: its big picture, which only the glass showed
// (layer "Magnified"), comes out onto the grass, swells and runs off to the left, fading. It is
// found once: onCompletion fires a second after, and only then.
class BugsMover : public engine::Component {
    ENGINE_COMPONENT(BugsMover, "Quillmoth::Tidyvale::ModernHouseLawn::BugsMover")
    engine::Ref<engine::GameObject> endPoint;
    float duration = 2;
    engine::Ease easeType = engine::Ease::Linear;
    bool moveOnStart = true;
    bool loop = false;
    engine::LoopType loopType = engine::LoopType::Yoyo;
    engine::Ref<engine::GameObject> zoomedBug;
    engine::Ref<engine::GameObject> renderTexture;  // the glass's lens, blinked as it finds one
    engine::SceneEvent onCompletion;
    engine::Ref<engine::AudioSource> bugAudio;
    bool bugOut = false;

    void Start() override;
    void OnTriggerEnter2D(engine::Collider2D& other) override;

    void StopMovement();
    void RestartMovement();
    void MoveToEndPoint();

  private:
    void Found();
    void LeaveScene();
    engine::SpriteRenderer* OwnSprite() const;
    engine::Tween moveTween_;
};

}  // namespace Quillmoth::Tidyvale::ModernHouseLawn

// An insect on the shrubs. The spray (a collider tagged "CollisionObject") stops its wing beat;
// a second later it is counted (OnInsectRemoved), swells and drops out of the picture. It is
// hit once: its collider goes off at the first touch.
class InsectInfo : public engine::Component {
    ENGINE_COMPONENT(InsectInfo, "InsectInfo")
    engine::SceneEvent OnInsectRemoved;

    void OnTriggerEnter2D(engine::Collider2D& other) override;
    bool hit() const { return hit_; }

  private:
    bool hit_ = false;
};

// A cockroach that scuttles off by itself: half a second after it starts it turns to face its
// target (the sprite faces right) and runs there, then is gone. Scenery, not a chore: nothing
// waits for it.
class CockroachMover : public engine::Component {
    ENGINE_COMPONENT(CockroachMover, "CockroachMover")
    engine::Ref<engine::GameObject> targetPoint;
    float moveDuration = 2;
    engine::Ease moveEase = engine::Ease::InOutSine;

    void Start() override;

  private:
    void RunOff();
};
