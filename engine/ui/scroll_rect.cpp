/*
 * Moves a content rectangle inside a view by changing its anchoredPosition, driven by a drag, by a
 * normalised position or by a glide each frame. Bounds measures both rectangles in the view's
 * local space, and OffsetToFit tells how far a proposed move leaves a gap at an end. OnBeginDrag
 * records the starting point that OnDrag adds the pointer's travel to. LateUpdate measures the
 * velocity while the drag lasts, then uses it up once the drag has ended.
 */
#include "engine/ui/scroll_rect.h"

#include <cmath>
#include <limits>

#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace engine {

namespace {

// How far content pulled `overStretching` past an end is shown to move: less and less the
// further it goes, never more than the view's size.
float RubberDelta(float overStretching, float viewSize) {
    if (viewSize <= 0) return 0;
    // In a view of 100, a pull of 100 past the end shows as about 35 and a pull of 1000 as about
    // 85. The sign follows the pull.
    return (1 - 1 / (std::fabs(overStretching) * 0.55f / viewSize + 1)) * viewSize *
           (overStretching < 0 ? -1.0f : 1.0f);
}

// A critically damped spring towards target, as cameras and scroll views use.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    // The floor keeps omega finite when the smoothing time is 0.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2 / smoothTime;
    const float x = omega * dt;
    // A cheap approximation of exp(-x), which stays between 0 and 1 however long the frame is.
    const float decay = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;
    // Going up from 0 to 10, an output of 11 is past the target; going down, anything at or below
    // the target is.
    if ((target - current > 0) == (output > target)) {  // overshot: stop on the target
        output = target;
        velocity = dt > 0 ? (output - target) / dt : 0;
    }
    return output;
}

// Tests the determinant of the x and y part, which is 0 when an axis is scaled to nothing; such a
// matrix has no inverse for Bounds to use.
bool Invertible(const Mat4& m) {
    return std::fabs(m.m[0][0] * m.m[1][1] - m.m[1][0] * m.m[0][1]) > 1e-12f;
}

}  // namespace

RectTransform* ScrollRect::Viewport() const {
    if (RectTransform* v = viewport.Get()) return v;
    return gameObject().GetComponent<RectTransform>();
}

void ScrollRect::EnsureLayout() {
    if (RectTransform* c = content.Get())
        if (Canvas* canvas = c->rootCanvas()) canvas->UpdateLayout();
}

bool ScrollRect::Bounds(Rect& view, Rect& contentBounds) const {
    RectTransform* c = content.Get();
    RectTransform* v = Viewport();
    if (!c || !v) return false;
    const Mat4 viewToCanvas = v->localToCanvasMatrix();
    if (!Invertible(viewToCanvas)) return false;
    view = v->rect();
    contentBounds =
        TransformedBounds(viewToCanvas.AffineInverse() * c->localToCanvasMatrix(), c->rect());
    // Content smaller than the view counts as view-sized, grown away from its pivot, so a
    // short list rests against its pivot's end instead of floating.
    const Vec2 excess = view.size() - contentBounds.size();
    if (excess.x > 0) {
        contentBounds.x -= excess.x * c->pivot.x;
        contentBounds.width = view.width;
    }
    // With a view 100 high, content 60 high and pivot y 1, the bottom drops by the excess of 40
    // and the height becomes 100, so the top edge stays where it was.
    if (excess.y > 0) {
        contentBounds.y -= excess.y * c->pivot.y;
        contentBounds.height = view.height;
    }
    return true;
}

// Bounds makes the content at least as large as the view, so a gap can open at only one end of an
// axis. A left edge at 20 in a view starting at 0 gives an offset of -20. Gaps up to 0.001 count
// as fitting, so rounding does not keep the spring in LateUpdate going.
Vec2 ScrollRect::OffsetToFit(const Rect& view, const Rect& bounds, Vec2 delta) const {
    Vec2 offset{};
    if (movementType == MovementType::Unrestricted) return offset;
    const Vec2 min = bounds.min() + delta, max = bounds.max() + delta;
    if (horizontal) {
        const float minOffset = view.x - min.x, maxOffset = view.xMax() - max.x;
        if (minOffset < -0.001f)
            offset.x = minOffset;
        else if (maxOffset > 0.001f)
            offset.x = maxOffset;
    }
    if (vertical) {
        const float minOffset = view.y - min.y, maxOffset = view.yMax() - max.y;
        if (maxOffset > 0.001f)
            offset.y = maxOffset;
        else if (minOffset < -0.001f)
            offset.y = minOffset;
    }
    return offset;
}

void ScrollRect::MoveContentTo(Vec2 position) {
    RectTransform* c = content.Get();
    if (!c) return;
    if (!horizontal) position.x = c->anchoredPosition.x;
    if (!vertical) position.y = c->anchoredPosition.y;
    c->anchoredPosition = position;
}

Vec2 ScrollRect::normalizedPosition() {
    EnsureLayout();
    Rect view, bounds;
    if (!Bounds(view, bounds)) return {};
    auto axis = [](float viewMin, float viewSize, float contentMin, float contentSize) {
        // Nothing is hidden here, so dividing would give a huge or undefined number; the answer is
        // one of the two ends. Otherwise, content 300 long in a view of 100 hides 200, and
        // starting 50 before the view gives 50 / 200 = 0.25.
        if (contentSize - viewSize <= 0.001f) return viewMin > contentMin ? 1.0f : 0.0f;
        return (viewMin - contentMin) / (contentSize - viewSize);
    };
    return {axis(view.x, view.width, bounds.x, bounds.width),
            axis(view.y, view.height, bounds.y, bounds.height)};
}

void ScrollRect::SetNormalizedPosition(Vec2 value) {
    SetHorizontalNormalizedPosition(value.x);
    SetVerticalNormalizedPosition(value.y);
}

// Runs the getter's formula backwards: with 200 hidden, 0.25 puts the content's bottom 50 below
// the view's. The value is not clamped, so one outside 0 to 1 places the content past an end.
// Velocity is cleared so that an earlier glide does not carry the content off again.
void ScrollRect::SetVerticalNormalizedPosition(float value) {
    EnsureLayout();
    Rect view, bounds;
    RectTransform* c = content.Get();
    if (!c || !Bounds(view, bounds)) return;
    const float hidden = bounds.height - view.height;
    const float contentMin = view.y - value * hidden;
    c->anchoredPosition.y += contentMin - bounds.y;
    velocity_.y = 0;
}

void ScrollRect::SetHorizontalNormalizedPosition(float value) {
    EnsureLayout();
    Rect view, bounds;
    RectTransform* c = content.Get();
    if (!c || !Bounds(view, bounds)) return;
    const float hidden = bounds.width - view.width;
    const float contentMin = view.x - value * hidden;
    c->anchoredPosition.x += contentMin - bounds.x;
    velocity_.x = 0;
}

void ScrollRect::OnBeginDrag(const PointerEventData& data) {
    RectTransform* v = Viewport();
    if (!isActiveAndEnabled() || !content || !v) return;
    EnsureLayout();
    // From where the finger went down, so the content stays under it through the
    // threshold the drag had to cross.
    if (!v->ScreenToLocalPoint(data.pressPosition, pointerStartLocal_)) return;
    contentStartPosition_ = content->anchoredPosition;
    velocity_ = {};
    dragging_ = true;
}

void ScrollRect::OnDrag(const PointerEventData& data) {
    RectTransform* v = Viewport();
    RectTransform* c = content.Get();
    if (!dragging_ || !isActiveAndEnabled() || !c || !v) return;
    Vec2 local;
    if (!v->ScreenToLocalPoint(data.position, local)) return;
    // Worked out from the start of the drag each time, not added up from frame to frame, so
    // resistance past an end does not build up and the content meets the finger again on the way
    // back.
    Vec2 position = contentStartPosition_ + (local - pointerStartLocal_);
    if (!horizontal) position.x = c->anchoredPosition.x;
    if (!vertical) position.y = c->anchoredPosition.y;
    Rect view, bounds;
    if (Bounds(view, bounds)) {
        const Vec2 offset = OffsetToFit(view, bounds, position - c->anchoredPosition);
        // This takes the content fully back to the end, which is all Clamped needs. Elastic then
        // gives part of the pull back: 100 too far in a view of 100 ends up about 35 past the end.
        position += offset;
        if (movementType == MovementType::Elastic) {
            if (offset.x != 0) position.x -= RubberDelta(offset.x, view.width);
            if (offset.y != 0) position.y -= RubberDelta(offset.y, view.height);
        }
    }
    MoveContentTo(position);
}

void ScrollRect::OnEndDrag(const PointerEventData&) {
    dragging_ = false;
}

// Dropping the drag here means that OnDrag does nothing after enabling again until a new
// OnBeginDrag.
void ScrollRect::OnDisable() {
    dragging_ = false;
    velocity_ = {};
}

void ScrollRect::LateUpdate() {
    RectTransform* c = content.Get();
    if (!c) return;
    const float dt = Time::unscaledDeltaTime();
    // The measured speed below is divided by dt, so a frame without time is skipped.
    if (dt <= 0) return;
    EnsureLayout();
    Rect view, bounds;
    if (!Bounds(view, bounds)) return;
    const Vec2 offset = OffsetToFit(view, bounds, {});
    if (!dragging_ && (offset != Vec2{} || velocity_ != Vec2{})) {
        Vec2 position = c->anchoredPosition;
        float* axes[2] = {&position.x, &position.y};
        float* speeds[2] = {&velocity_.x, &velocity_.y};
        const float offsets[2] = {offset.x, offset.y};
        for (int axis = 0; axis < 2; ++axis) {
            float& p = *axes[axis];
            float& v = *speeds[axis];
            // Past an end the spring replaces the glide but starts from its velocity, so the
            // change of motion is smooth.
            if (movementType == MovementType::Elastic && offsets[axis] != 0) {
                p = SmoothDamp(p, p + offsets[axis], v, elasticity, dt);
                if (std::fabs(v) < 1) v = 0;
            } else if (inertia) {
                // The power makes the slowdown independent of frame rate: at 0.135, half a second
                // keeps about 0.37 of the speed however many frames it takes. Below 1 unit per
                // second the glide counts as stopped.
                v *= std::pow(decelerationRate, dt);
                if (std::fabs(v) < 1) v = 0;
                p += v * dt;
            } else {
                v = 0;
            }
        }
        if (movementType == MovementType::Clamped)
            position += OffsetToFit(view, bounds, position - c->anchoredPosition);
        MoveContentTo(position);
    }
    // With frames of 0.02 s the velocity moves a fifth of the way to the measured speed, so one
    // jerky frame before release does not decide the glide. From 0.1 s up it takes the measured
    // speed whole.
    if (dragging_ && inertia) {
        const Vec2 measured = (c->anchoredPosition - previousPosition_) / dt;
        velocity_ = Vec2::Lerp(velocity_, measured, std::min(1.0f, dt * 10));
    }
    // Stored outside drags as well, so the first frame of a drag measures only its own movement.
    previousPosition_ = c->anchoredPosition;
}

void ScrollRect::Bind(ClassBuilder<ScrollRect>& c) {
    c.Field("content", &ScrollRect::content)
        .Field("viewport", &ScrollRect::viewport)
        .Field("horizontal", &ScrollRect::horizontal)
        .Field("vertical", &ScrollRect::vertical)
        .Field("movementType", &ScrollRect::movementType)
        .Field("elasticity", &ScrollRect::elasticity)
        .Field("inertia", &ScrollRect::inertia)
        .Field("decelerationRate", &ScrollRect::decelerationRate)
        .Method("verticalNormalizedPosition", &ScrollRect::SetVerticalNormalizedPosition)
        .Method("horizontalNormalizedPosition", &ScrollRect::SetHorizontalNormalizedPosition);
}

}  // namespace engine

ENGINE_REGISTER(engine::ScrollRect)
