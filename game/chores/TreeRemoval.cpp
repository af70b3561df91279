/*
 * Animates an object in two timed phases, stepped from Update, and then switches it off.
 * StartAnimation sets phase_ and clears t_, the clock of both phases. The end of the wiggle fixes
 * the start, target and length of the pull, and the end of the pull returns to Idle so that it can
 * be started again.
 */
#include "game/chores/TreeRemoval.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/field_codec.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"

namespace Quillmoth::Tidyvale::ModernHouseBath {

void TreeRemoval::StartAnimation() {
    engine::Log::Info("StartAnimation");
    if (isAnimating) return;
    isAnimating = true;
    phase_ = Phase::Wiggle;
    t_ = 0;
}

void TreeRemoval::Update() {
    if (phase_ == Phase::Idle) return;
    engine::Transform& t = transform();
    const float dt = engine::Time::deltaTime();
    if (phase_ == Phase::Wiggle) {
        if (t_ < kWiggleSeconds) {
            // With the defaults the angle nears 15 * sin(0.5 * 2), about 12.6 degrees, before it
            // is set back to zero.
            t.SetEulerAngles({0, 0, rotationAngle * std::sin(t_ * rotationSpeed)});
            t_ += dt;
            return;
        }
        t.SetEulerAngles({0, 0, 0});
        start_ = t.position();
        // A direction out of the screen's plane is flattened into it; none at all stays put.
        engine::Vec3 d{pullOutDirection.x, pullOutDirection.y, 0};
        if (std::abs(pullOutDirection.z) > 1e-5f && d.Length() <= 1e-5f)
            engine::Log::Warning(gameObject().name() +
                                 ": TreeRemoval pulls along the camera's axis; it is pulled "
                                 "nowhere in the screen's plane");
        const float length = d.Length();
        // Unit length keeps the size of the direction out of the distance: {3, 4, 0} becomes {0.6,
        // 0.8, 0}, and a distance of 5 moves the thing by {3, 4, 0}.
        d = length > 1e-5f ? d * (1 / length) : engine::Vec3{};
        target_ = start_ + d * pullOutDistance;
        // 5 units at speed 2 take 2.5 s; a speed of zero or less gives 0, and the thing jumps to
        // its target on this frame.
        pullSeconds_ = pullOutSpeed > 0 ? pullOutDistance / pullOutSpeed : 0;
        t_ = 0;
        phase_ = Phase::Pull;
    }
    if (t_ < pullSeconds_) {
        t.SetPosition(start_ + (target_ - start_) * std::clamp(t_ / pullSeconds_, 0.0f, 1.0f));
        t_ += dt;
        return;
    }
    t.SetPosition(target_);
    phase_ = Phase::Idle;
    isAnimating = false;
    gameObject().SetActive(false);
}

void TreeRemoval::Bind(engine::ClassBuilder<TreeRemoval>& c) {
    c.Field("rotationAngle", &TreeRemoval::rotationAngle)
        .Field("rotationSpeed", &TreeRemoval::rotationSpeed)
        .Field("pullOutDistance", &TreeRemoval::pullOutDistance)
        .Field("pullOutSpeed", &TreeRemoval::pullOutSpeed)
        .Field("pullOutDirection", &TreeRemoval::pullOutDirection)
        .Method("StartAnimation", &TreeRemoval::StartAnimation);
}

}  // namespace Quillmoth::Tidyvale::ModernHouseBath

ENGINE_REGISTER(Quillmoth::Tidyvale::ModernHouseBath::TreeRemoval)
