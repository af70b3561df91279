/*
 * Drives the creatures that the tools look for, along with a cockroach that simply runs away. A
 * bug moves towards its end point until a finder touches it, then grows, runs off and is
 * destroyed; an insect freezes, is counted and drops. Both ignore further touches after the first
 * and announce success through an event one second later. The steps are chained through tween
 * callbacks and delays, so their durations decide the order in which things happen.
 */
#include "game/chores/Creatures.h"

#include <cmath>

#include "engine/animation/animator.h"
#include "engine/assets/field_codec.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics/collider2d.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/sprite_tweens.h"
#include "engine/tween/ease_codec.h"
#include "engine/tween/tweens.h"
#include "game/tools/LoopTypeCodec.h"

using engine::Vec3;

namespace {
// The tool's collider must carry this tag. Bugs and insects ignore contact with anything else.
constexpr const char* kFinderTag = "CollisionObject";
}

namespace Quillmoth::Tidyvale::ModernHouseLawn {

engine::SpriteRenderer* BugsMover::OwnSprite() const {
    return gameObject().GetComponent<engine::SpriteRenderer>();
}

void BugsMover::Start() {
    // If the bug is found within this half second, MoveToEndPoint sees bugOut and does not start
    // the walk.
    if (moveOnStart) engine::Tweens::DelayedCall(this, 0.5f, [this] { MoveToEndPoint(); });
}

// The old tween is killed first so that two moves never pull at the same transform. Without an end
// point, or once the bug is out, it is left standing.
void BugsMover::MoveToEndPoint() {
    moveTween_.Kill();
    const engine::GameObject* end = endPoint.Get();
    if (!end || bugOut) return;
    moveTween_ =
        engine::Tweens::Move(transform(), end->transform().position(), duration).SetEase(easeType);
    // A count of -1 repeats without end, so the walk lasts until something kills the tween.
    if (loop) moveTween_.SetLoops(-1, loopType);
}

void BugsMover::StopMovement() {
    if (moveTween_.IsActive()) moveTween_.Kill();
}

// The new walk starts from where the bug stands but keeps the full duration. Stopped at 6 on a
// two-second way from 0 to 10, it takes two seconds for the remaining 4.
void BugsMover::RestartMovement() {
    StopMovement();
    MoveToEndPoint();
}

void BugsMover::OnTriggerEnter2D(engine::Collider2D& other) {
    if (bugOut || !other.gameObject().CompareTag(kFinderTag)) return;
    Found();
}

// The walk has to stop before LeaveScene starts its own move, or a looping tween would keep
// pulling the bug back to its path.
void BugsMover::Found() {
    StopMovement();
    if (engine::GameObject* zoomed = zoomedBug.Get()) {
        zoomed->SetLayer(engine::Layers::kGrass);
        if (auto* sprite = zoomed->GetComponent<engine::SpriteRenderer>())
            sprite->sortingOrder *= 2;
    }
    // The small picture gives way to the zoomed one. Switching off the collider also makes the
    // chore's hint pass over this bug.
    if (engine::SpriteRenderer* sprite = OwnSprite()) sprite->SetEnabled(false);
    if (auto* collider = gameObject().GetComponent<engine::Collider2D>())
        collider->SetEnabled(false);
    LeaveScene();
}

// bugOut is set before anything else, so a second call does nothing and onCompletion is scheduled
// only once.
void BugsMover::LeaveScene() {
    if (bugOut) return;
    bugOut = true;
    if (engine::SpriteRenderer* sprite = OwnSprite()) {
        sprite->sortingOrder *= 2;
        sprite->sortingLayerName = "TopSharpen";
    }
    // The lens stays off while the bug grows and comes back just before it runs, about 0.6 seconds
    // later.
    if (engine::GameObject* lens = renderTexture.Get()) lens->SetActive(false);
    if (engine::AudioSource* audio = bugAudio.Get()) audio->Play();

    // Growing takes 0.5 seconds, the pause 0.1 and the run 0.5, so the bug is destroyed at about
    // 1.1 seconds, just after the count at 1.0. Shortening any of these by more than 0.1 would
    // destroy it before its success is sent.
    engine::Transform& t = transform();
    const engine::Ref<BugsMover> self(this);
    engine::Tweens::Scale(t, t.localScale() * 3, 0.5f).OnComplete([self] {
        BugsMover* bug = self.Get();
        if (!bug) return;
        engine::Tweens::DelayedCall(bug, 0.1f, [bug] {
            if (engine::GameObject* lens = bug->renderTexture.Get()) lens->SetActive(true);
            engine::Transform& tr = bug->transform();
            // What runs off is the big picture; the small one went when it was found.
            engine::SpriteRenderer* shown = bug->OwnSprite();
            // A zoomed object replaces the bug's own sprite even when it has no renderer; in that
            // case nothing fades.
            if (engine::GameObject* zoomed = bug->zoomedBug.Get())
                shown = zoomed->GetComponent<engine::SpriteRenderer>();
            if (shown) engine::Tweens::Fade(*shown, 0, 0.25f);
            const engine::Ref<BugsMover> leaving(bug);
            // The fade is over halfway through the run, so the bug is already invisible when it
            // reaches its end 15 units to the left.
            engine::Tweens::MoveX(tr, tr.position().x - 15, 0.5f).OnComplete([leaving] {
                if (BugsMover* gone = leaving.Get()) gone->world().Destroy(&gone->gameObject());
            });
        });
    });
    // Counted a second after it was found; the bug is gone only after that.
    engine::Tweens::DelayedCall(this, 1.0f, [this] { onCompletion.Invoke(); });
}

void BugsMover::Bind(engine::ClassBuilder<BugsMover>& c) {
    c.Field("endPoint", &BugsMover::endPoint)
        .Field("duration", &BugsMover::duration)
        .Field("easeType", &BugsMover::easeType)
        .Field("moveOnStart", &BugsMover::moveOnStart)
        .Field("loop", &BugsMover::loop)
        .Field("loopType", &BugsMover::loopType)
        .Field("zoomedBug", &BugsMover::zoomedBug)
        .Field("renderTexture", &BugsMover::renderTexture)
        .Field("onCompletion", &BugsMover::onCompletion)
        .Field("bugAudio", &BugsMover::bugAudio)
        .Method("StopMovement", &BugsMover::StopMovement)
        .Method("RestartMovement", &BugsMover::RestartMovement)
        .Method("MoveToEndPoint", &BugsMover::MoveToEndPoint);
}

}  // namespace Quillmoth::Tidyvale::ModernHouseLawn

void InsectInfo::OnTriggerEnter2D(engine::Collider2D& other) {
    // hit_ lets each insect count only once, however often the tool passes over it.
    if (hit_ || !other.gameObject().CompareTag(kFinderTag)) return;
    hit_ = true;
    if (auto* animator = gameObject().GetComponent<engine::Animator>()) animator->SetEnabled(false);
    if (auto* box = gameObject().GetComponent<engine::BoxCollider2D>()) box->SetEnabled(false);
    const engine::Ref<InsectInfo> self(this);
    engine::Tweens::DelayedCall(this, 1.0f, [self] {
        InsectInfo* insect = self.Get();
        if (!insect) return;
        // The count goes out before the drop begins, so the chore can finish while this insect is
        // still falling.
        insect->OnInsectRemoved.Invoke();
        engine::Transform& t = insect->transform();
        // The steps run one after the other, 4.5 seconds in all. OutBack swells a little past 1.25
        // before settling, and the drop also draws the insect to x 0 in its parent's space.
        engine::Tweens::CreateSequence(insect)
            .Append(engine::Tweens::Scale(t, 1.25f, 0.5f).SetEase(engine::Ease::OutBack))
            .Append(engine::Tweens::LocalMove(t, {0, -25, 0}, 4));
    });
}

void InsectInfo::Bind(engine::ClassBuilder<InsectInfo>& c) {
    c.Field("OnInsectRemoved", &InsectInfo::OnInsectRemoved);
}

ENGINE_REGISTER(Quillmoth::Tidyvale::ModernHouseLawn::BugsMover)
ENGINE_REGISTER(InsectInfo)
ENGINE_REGISTER(CockroachMover)

void CockroachMover::Start() {
    engine::Tweens::DelayedCall(this, 0.5f, [this] { RunOff(); });
}

// The target's position is read once, so moving the target afterwards does not change the run.
void CockroachMover::RunOff() {
    const engine::GameObject* target = targetPoint.Get();
    if (!target) {
        engine::Log::Warning("CockroachMover on '" + gameObject().name() +
                             "' has no targetPoint; it stays where it is");
        return;
    }
    engine::Transform& t = transform();
    const Vec3 to = target->transform().position();
    const Vec3 d = to - t.position();
    // Too short a way (or one only into the screen) to face along: run without turning.
    if (std::sqrt(d.x * d.x + d.y * d.y) > 0.00001f) {
        constexpr float kDegrees = 57.29578f;
        // atan2 gives radians, hence the factor: a way of (3, 3) turns the roach to 45 degrees and
        // (-2, 0) to 180. An angle of 0 points along +X, so the picture has to face right when
        // unturned.
        t.SetEulerAngles({0, 0, std::atan2(d.y, d.x) * kDegrees});
    }
    const engine::Ref<CockroachMover> self(this);
    // On arrival the roach is only deactivated, not destroyed, so references to it stay valid.
    engine::Tweens::Move(t, to, moveDuration).SetEase(moveEase).OnComplete([self] {
        if (CockroachMover* roach = self.Get()) roach->gameObject().SetActive(false);
    });
}

void CockroachMover::Bind(engine::ClassBuilder<CockroachMover>& c) {
    c.Field("targetPoint", &CockroachMover::targetPoint)
        .Field("moveDuration", &CockroachMover::moveDuration)
        .Field("moveEase", &CockroachMover::moveEase);
}
