/*
 * Floats an object with two endless back-and-forth tweens, one on each axis. Start records the
 * resting position and, unless randomizeStart is off, waits a delay worked out from it before
 * BeginFloating. StopFloating ends the wait and both tweens for good.
 */
#include "game/chores/TrashMovement.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/particles/min_max.h"
#include "engine/tween/tweens.h"

namespace Tweens = engine::Tweens;

float TrashMovement::StartDelay(engine::Vec3 at) const {
    const float longest = std::max(verticalDuration, horizontalDuration);
    // Without a positive duration there is no range to draw from.
    if (longest <= 0) return 0;
    // Seeded by where the piece lies; the first few draws of a fresh seed are thrown away, so
    // pieces side by side still start far apart.
    engine::ParticleRandom random(std::bit_cast<uint32_t>(at.x) * 0x9e3779b1u ^
                                  std::bit_cast<uint32_t>(at.y) * 0x85ebca77u ^
                                  std::bit_cast<uint32_t>(at.z));
    for (int i = 0; i < 4; ++i) random.Next();
    return random.Range(0, longest);
}

void TrashMovement::Start() {
    initialPosition = transform().position();
    if (!randomizeStart) return BeginFloating();
    wait_ = Tweens::DelayedCall(this, StartDelay(initialPosition), [this] { BeginFloating(); });
}

void TrashMovement::BeginFloating() {
    // A scene can call this too: if it does so during the wait, the bob starts then, and the
    // wait's own call finds it active and does nothing.
    if (stopped_ || bob_.IsActive()) return;
    engine::Transform& t = transform();
    // The swing lies to one side of the rest: from y = 1 with amplitude 0.2 it runs between 1 and
    // 1.2.
    bob_ = Tweens::MoveY(t, initialPosition.y + verticalAmplitude, verticalDuration)
               .SetEase(engine::Ease::InOutSine)
               .SetLoops(-1, engine::LoopType::Yoyo);
    drift_ = Tweens::MoveX(t, initialPosition.x + horizontalAmplitude, horizontalDuration)
                 .SetEase(engine::Ease::InOutSine)
                 .SetLoops(-1, engine::LoopType::Yoyo);
}

void TrashMovement::StopFloating() {
    // Stays set, so a later BeginFloating cannot take the piece back.
    stopped_ = true;
    wait_.Kill();
    bob_.Kill();
    drift_.Kill();
}

void TrashMovement::Bind(engine::ClassBuilder<TrashMovement>& c) {
    c.Field("verticalAmplitude", &TrashMovement::verticalAmplitude)
        .Field("verticalDuration", &TrashMovement::verticalDuration)
        .Field("horizontalAmplitude", &TrashMovement::horizontalAmplitude)
        .Field("horizontalDuration", &TrashMovement::horizontalDuration)
        .Field("randomizeStart", &TrashMovement::randomizeStart)
        .Field("initialPosition", &TrashMovement::initialPosition)
        .Method("BeginFloating", &TrashMovement::BeginFloating);
}

ENGINE_REGISTER(TrashMovement)
