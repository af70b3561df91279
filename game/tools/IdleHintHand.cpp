/*
 * Counts the seconds without a touch and, past the limit, replays the current task's hint as a
 * repeating hand animation. Update owns the clock: it takes a fresh gesture from TakeGesture at
 * the start of each cycle, then hands the cycle time to Pose, which works out position, scale and
 * fade from that time, the stored points and the camera. A touch, an open panel or a hint that
 * can't be played goes through Hide, which ends the cycle.
 */
#include "game/tools/IdleHintHand.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/field_codec.h"
#include "engine/camera/camera.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/render/sprite_renderer.h"
#include "game/flow/Level.h"
#include "game/flow/LevelController.h"
#include "game/flow/Stage.h"
#include "game/hud/UIManager.h"

namespace {

// One cycle of the hand: it comes in, presses, works, lifts and rests.
constexpr float kApproachSeconds = 0.35f;
constexpr float kTapDownSeconds = 0.2f;
constexpr float kLiftSeconds = 0.3f;
constexpr float kRestSeconds = 0.5f;
constexpr float kMinDownSeconds = 0.6f, kMaxDownSeconds = 3.0f;
// Where the hand waits off the spot, in hand heights (down and to the right of it).
const engine::Vec3 kAwayOffset{0.35f, -0.45f, 0};

// Eases from 0 to 1 with no speed at either end. The clamp lets Pose pass times beyond the lift,
// so the hand stays away through the rest.
float Smooth(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// Gives 0 when the object, renderer or sprite is missing, and Pose then uses a scale of 1 instead
// of dividing by it.
float SpriteHeight(engine::GameObject* object) {
    auto* renderer = object ? object->GetComponent<engine::SpriteRenderer>() : nullptr;
    return renderer && renderer->sprite ? renderer->sprite->size().y : 0;
}

void SetAlpha(engine::GameObject* object, float alpha) {
    if (auto* renderer = object ? object->GetComponent<engine::SpriteRenderer>() : nullptr)
        renderer->color.a = alpha;
}

}  // namespace

Task::PlayHint IdleHintHand::CurrentHint() const {
    if (const Task* watched = task.Get()) return watched->Hint();
    for (LevelController* controller : world().FindObjectsOfType<LevelController>())
        if (Level* level = controller->CurrentLevel())
            if (Stage* stage = level->_currentStage.Get())
                if (Task* task = stage->CurrentTask()) return task->Hint();
    return {};
}

// On false the old points stay in place, so the caller has to hide the hand instead of posing it.
bool IdleHintHand::TakeGesture() {
    const Task::PlayHint hint = CurrentHint();
    if (hint.busy) return false;
    if (hint.kind == Task::PlayHint::Kind::TapWorld) {
        points_ = {hint.point};
        tap_ = true;
        downSeconds_ = kTapDownSeconds;
        return true;
    }
    if (!hint.IsPress()) return false;
    points_ = hint.PressPoints();
    tap_ = false;
    // With sweepSpeed 5 and no longer time in the hint, a 10 unit path takes 2 s, a 1 unit path is
    // raised from 0.2 to 0.6 s and a 20 unit path is cut from 4 to 3 s.
    float length = 0;
    for (size_t i = 1; i < points_.size(); ++i)
        length += engine::Vec3::Distance(points_[i - 1], points_[i]);
    // Slow enough to follow with the eye, whatever pace the task would take.
    downSeconds_ =
        std::clamp(std::max(length / sweepSpeed, hint.seconds), kMinDownSeconds, kMaxDownSeconds);
    return true;
}

void IdleHintHand::Update() {
    const float dt = engine::Time::unscaledDeltaTime();
    const UIManager* hud = UIManager::Instance;
    const bool panel = hud && (hud->isPanelOpened || hud->isInternetPanel);
    if (engine::Input::GetMouseButton(0) || panel) {
        timeElapsed_ = 0;
        Hide();
        return;
    }
    timeElapsed_ += dt;
    if (timeElapsed_ < maxInactivityTime) return;

    const float cycle = kApproachSeconds + downSeconds_ + kLiftSeconds + kRestSeconds;
    if (!shown_ || cycleTime_ >= cycle) {
        // A new cycle plays the hint as it is now.
        cycleTime_ = 0;
        // A refused hint leaves timeElapsed_ running, so it is asked for again next frame and the
        // hand appears as soon as one can be played.
        if (!TakeGesture()) {
            Hide();
            return;
        }
        shown_ = true;
    }
    Pose(cycleTime_);
    cycleTime_ += dt;
}

void IdleHintHand::Pose(float t) {
    engine::GameObject* h = hand.Get();
    engine::Camera* camera = engine::Camera::main();
    if (!h || !camera || points_.empty()) return;
    // A steady size on screen, whatever the framing.
    const float height = SpriteHeight(h);
    const float handHeight = 2 * camera->orthographicSize * handScreenShare;
    // With orthographicSize 5 and a share of 0.1 the hand is 1 unit tall, so a sprite 2 units high
    // gets scale 0.5.
    const float k = height > 0 ? handHeight / height : 1;
    h->transform().SetLocalScale({k, k, 1});
    if (!h->activeSelf()) h->SetActive(true);

    // How far in the hand is (0 away, 1 on the spot) and where along the gesture it is.
    const float downStart = kApproachSeconds, downEnd = downStart + downSeconds_;
    float in = 1, along = 0;
    if (t < downStart) {
        in = Smooth(t / kApproachSeconds);
    } else if (t < downEnd) {
        along = (t - downStart) / downSeconds_;
    } else {
        along = 1;
        in = 1 - Smooth((t - downEnd) / kLiftSeconds);
    }
    // The point along the path at `along` of its length.
    engine::Vec3 at = points_.back();
    float total = 0;
    for (size_t i = 1; i < points_.size(); ++i)
        total += engine::Vec3::Distance(points_[i - 1], points_[i]);
    // Walks the legs until the remaining distance falls inside one: on legs of 4 and 2 at along
    // 0.5, 3 units remain and the point is 3/4 along the first. If rounding leaves a little over
    // after the last leg, the point stays at the path's end.
    float left = total * along;
    for (size_t i = 1; i < points_.size(); ++i) {
        const float leg = engine::Vec3::Distance(points_[i - 1], points_[i]);
        if (left <= leg) {
            at = engine::Vec3::Lerp(points_[i - 1], points_[i], leg > 0 ? left / leg : 1);
            break;
        }
        left -= leg;
    }
    if (total <= 0 || t < downStart) at = points_.front();
    h->transform().SetPosition(at + kAwayOffset * (handHeight * (1 - in)));
    SetAlpha(h, std::min(1.0f, 0.25f + in));

    // The ring spreads from where the finger lands, for a tap and for a hold.
    engine::GameObject* r = ring.Get();
    if (!r) return;
    // A rub has length and gets no ring. For a tap the ring runs 0.5 s, from the touch to the end
    // of the lift, growing from 0.3 of the hand's height to all of it as it fades out.
    const bool ringShows = (tap_ || total <= 0) && t >= downStart && t < downEnd + kLiftSeconds;
    if (!ringShows) {
        if (r->activeSelf()) r->SetActive(false);
        return;
    }
    const float ringT = (t - downStart) / (downSeconds_ + kLiftSeconds);
    const float ringHeight = SpriteHeight(r);
    const float size = handHeight * (0.3f + 0.7f * Smooth(ringT));
    const float rk = ringHeight > 0 ? size / ringHeight : 1;
    r->transform().SetPosition(points_.front());
    r->transform().SetLocalScale({rk, rk, 1});
    SetAlpha(r, 1 - ringT);
    if (!r->activeSelf()) r->SetActive(true);
}

void IdleHintHand::Hide() {
    shown_ = false;
    cycleTime_ = 0;
    if (engine::GameObject* h = hand.Get(); h && h->activeSelf()) h->SetActive(false);
    if (engine::GameObject* r = ring.Get(); r && r->activeSelf()) r->SetActive(false);
}

// Clearing the count makes the hand wait the full maxInactivityTime after the object is enabled
// again.
void IdleHintHand::OnDisable() {
    timeElapsed_ = 0;
    Hide();
}

void IdleHintHand::Bind(engine::ClassBuilder<IdleHintHand>& c) {
    c.Field("hand", &IdleHintHand::hand)
        .Field("ring", &IdleHintHand::ring)
        .Field("task", &IdleHintHand::task)
        .Field("maxInactivityTime", &IdleHintHand::maxInactivityTime)
        .Field("handScreenShare", &IdleHintHand::handScreenShare)
        .Field("sweepSpeed", &IdleHintHand::sweepSpeed);
}

ENGINE_REGISTER(IdleHintHand)
