/*
 * Runs a tap-to-throw chore and the flip-book of the slipper it throws. A tap in
 * SlipperMove::Update becomes a Flight through Throw; from the next frame on, Fly moves it towards
 * the tapped point, and on arrival stops the flip-book and calls Hit, which drops the target and
 * counts towards the end of the chore. Flights hold slipper and target as Refs and look them up on
 * use, since either may be gone by then. After the hit slipperAnimation carries on alone by
 * tweens.
 */
#include "game/chores/SlipperMove.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/field_codec.h"
#include "engine/assets/resources.h"
#include "engine/camera/camera.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/device/device.h"
#include "engine/input/input.h"
#include "engine/particles/min_max.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/physics2d.h"
#include "engine/physics/pointer_press.h"
#include "engine/render/sprite_codec.h"
#include "engine/render/sprite_renderer.h"
#include "engine/tween/tweens.h"
#include "game/flow/Stage.h"

using engine::Vec3;

// ---- the thrown slipper ----

void slipperAnimation::Start() {
    if (!spriteRenderer.Get()) spriteRenderer = gameObject().GetComponent<engine::SpriteRenderer>();
    if (animationSprites.empty()) engine::Log::Error("No sprites assigned for animation.");
    StartSpriteAnimation();
}

void slipperAnimation::StartSpriteAnimation() {
    currentSpriteIndex = 0;
    frameTime_ = 0;
    animating_ = true;
    ShowFrame();
}

// Wraps the index before use, as the list can be swapped for a shorter one while the index stands:
// index 4 with 3 sprites shows sprite 1. An empty list has to return first, or the remainder would
// divide by zero.
void slipperAnimation::ShowFrame() {
    engine::SpriteRenderer* renderer = spriteRenderer.Get();
    if (!renderer || animationSprites.empty()) return;
    currentSpriteIndex %= static_cast<int>(animationSprites.size());
    renderer->sprite = animationSprites[currentSpriteIndex];
}

void slipperAnimation::Update() {
    if (!animating_ || animationSprites.empty()) return;
    frameTime_ += engine::Time::deltaTime();
    // Catches up after a slow frame and keeps the remainder: with an interval of 0.1, a frame of
    // 0.25 s steps two sprites and leaves 0.05. An interval of zero or less would never end the
    // loop, so the sprite is held instead.
    while (frameTime_ >= spriteChangeInterval && spriteChangeInterval > 0) {
        frameTime_ -= spriteChangeInterval;
        currentSpriteIndex = (currentSpriteIndex + 1) % static_cast<int>(animationSprites.size());
        ShowFrame();
    }
}

void slipperAnimation::StopSpriteAnimation() {
    if (!animating_) return;
    if (engine::GameObject* puff = slipperParticle.Get()) {
        puff->SetActive(true);
        // Detached with its world position kept, the puff stays at the strike while the slipper
        // hops away.
        puff->transform().SetParent(nullptr, true);
    }
    animating_ = false;
    PlayJumpAndFallEffect(kHopHeight, 0, kHopSeconds);
    currentSpriteIndex = 0;
    ShowFrame();
}

void slipperAnimation::PlayJumpAndFallEffect(float jumpHeight, float, float jumpDuration) {
    const float side = random_.Next() < 0.5f ? -kHopSide : kHopSide;
    const engine::Ref<slipperAnimation> self(this);
    engine::Tweens::DelayedCall(this, kHopWait, [self, side, jumpHeight, jumpDuration] {
        slipperAnimation* s = self.Get();
        if (!s) return;
        engine::Transform& tr = s->transform();
        // Measured from where the slipper is after the wait, not at the call. From (2, 1) with
        // side -0.5 and height 0.8 the peak is (1.5, 1.8) and the fall ends at (1.5, -13.2). The
        // joined call restarts the flip-book as the fall begins.
        const Vec3 peak = tr.position() + Vec3{side, jumpHeight, 0};
        engine::Tweens::CreateSequence(&s->gameObject())
            .Append(engine::Tweens::Move(tr, peak, std::max(jumpDuration, 1e-3f))
                        .SetEase(engine::Ease::Linear))
            .Append(engine::Tweens::Move(tr, peak - Vec3{0, kFallDistance, 0}, kFallSeconds))
            .Join(engine::Tweens::DelayedCall(s, 0, [self] {
                if (slipperAnimation* again = self.Get()) again->StartSpriteAnimation();
            }));
    });
}

void slipperAnimation::Bind(engine::ClassBuilder<slipperAnimation>& c) {
    c.Field("spriteRenderer", &slipperAnimation::spriteRenderer)
        .Field("animationSprites", &slipperAnimation::animationSprites)
        .Field("spriteChangeInterval", &slipperAnimation::spriteChangeInterval)
        .Field("slipperParticle", &slipperAnimation::slipperParticle)
        .Method("StopSpriteAnimation", &slipperAnimation::StopSpriteAnimation);
}

ENGINE_REGISTER(slipperAnimation)

// ---- the chore ----

float SlipperMove::FlightScale(float distance) {
    // Half way down the range, at 2.5 units, this gives 0.8 - 0.5 * 0.5 = 0.55.
    return 0.8f - 0.5f * std::clamp(1 - distance / 5, 0.f, 1.f);
}

void SlipperMove::StartTask(Stage* stage) {
    Task::StartTask(stage);
    onStageStarted.Invoke();
}

void SlipperMove::Update() {
    Task::Update();
    const float dt = engine::Time::deltaTime();
    std::erase_if(flights_, [&](Flight& f) { return Fly(f, dt); });
    if (!engine::Input::GetMouseButtonDown(0)) return;
    engine::Camera* camera = engine::Camera::main();
    if (!camera) return;
    Vec3 at = camera->ScreenToWorldPoint(engine::Input::mousePosition());
    engine::Collider2D* hit = engine::Physics2D::Get().OverlapPoint(at.xy(), layerMask);
    if (!hit) return;
    at.z = 0;
    Throw(*hit, at);
}

void SlipperMove::Throw(engine::Collider2D& hit, Vec3 at) {
    engine::Camera* camera = engine::Camera::main();
    const Vec3 top = camera->ScreenToWorldPoint(
        Vec3{engine::Screen::width() / 2.f, static_cast<float>(engine::Screen::height()), 0});
    engine::GameObject& target = hit.gameObject();
    // The lizard's hint ring goes as it is picked.
    if (engine::Transform* ring = target.transform().GetChild(0))
        ring->gameObject().SetActive(false);
    // Switched off at the throw and not at the hit, so a second tap during the flight cannot pick
    // this lizard again.
    hit.SetEnabled(false);  // a lizard is hit once
    engine::GameObject* shoe = engine::Instantiate(slipper, &transform());
    if (!shoe) return;
    // The slipper starts at depth -10 and the aim is at depth 0, so depth counts in Fly's
    // distance: 24 units across and 10 deep make 26, a little over a second at kSpeed.
    shoe->transform().SetPosition({top.x, top.y + kStartAbove, -10});
    shoe->transform().SetEulerAngles(Vec3{});
    if (auto* flip = shoe->GetComponent<slipperAnimation>()) flip->animationSprites = moverSprites;
    flights_.push_back({shoe, &target, at});
}

bool SlipperMove::Fly(Flight& flight, float dt) {
    engine::GameObject* shoe = flight.slipper.Get();
    if (!shoe) return true;
    engine::Transform& t = shoe->transform();
    const Vec3 offset = flight.to - t.position();
    const float distance = offset.Length();
    if (distance <= kArrived) {
        if (auto* flip = shoe->GetComponent<slipperAnimation>()) flip->StopSpriteAnimation();
        Hit(flight.target.Get());
        return true;
    }
    // The last step is cut to the distance left, so the slipper lands on the point and the next
    // call sees the arrival: with 0.3 left and 0.5 possible it moves 0.3. Distance is above
    // kArrived here, so the division below never meets zero.
    const float step = std::min(distance, kSpeed * dt);
    t.SetPosition(t.position() + offset * (step / distance));
    const float s = FlightScale(distance - step);
    t.SetLocalScale({s, s, 1});
    return false;
}

void SlipperMove::Hit(engine::GameObject* target) {
    // The hit counts even when the target has gone meanwhile. With hitsToFinish 3, hits one and
    // two return early, the third ends the chore, and a fourth only drops its lizard.
    ++_counter;
    if (target) {
        engine::Transform& t = target->transform();
        engine::Tweens::Move(t, t.position() - Vec3{0, dropDistance, 0}, kDropSeconds);
    }
    // Once: further lizards may still be swatted, the chore does not end again.
    if (_counter < hitsToFinish || isCompleted) return;
    isCompleted = true;
    onStageCompleted.Invoke();
    ReportIfLastTask();
    if (_stage)
        if (engine::GameObject* sparkles = _stage->_sparkles.Get()) sparkles->SetActive(true);
}

// Takes the first collider with a press point, in the order the query gives them, not the nearest
// one.
Task::PlayHint SlipperMove::Hint() const {
    if (isCompleted) return {};
    for (engine::Collider2D* c : engine::Physics2D::Get().OverlapCircleAll(
             transform().position().xy(), kHintReach, layerMask))
        if (const auto at = engine::PressPoint(c)) return PlayHint::Tap(*at, "swat a lizard");
    return PlayHint::Busy("slippers in the air");
}

void SlipperMove::Bind(engine::ClassBuilder<SlipperMove>& c) {
    c.Base<Task>();
    c.Field("slipper", &SlipperMove::slipper)
        .Field("layerMask", &SlipperMove::layerMask)
        .Field("onStageStarted", &SlipperMove::onStageStarted)
        .Field("onStageCompleted", &SlipperMove::onStageCompleted)
        .Field("moverSprites", &SlipperMove::moverSprites)
        .Field("hitsToFinish", &SlipperMove::hitsToFinish)
        .Field("dropDistance", &SlipperMove::dropDistance);
}

ENGINE_REGISTER(SlipperMove)
