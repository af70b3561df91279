#pragma once

#include "engine/math/vec.h"

namespace engine {
class Camera;
class Transform;
}  // namespace engine

// Where a hand-held tool goes when its chore is done: a world X just past the edge of what the
// camera shows, on the side the tool stands (the right when it is at or right of the middle),
// with room for the tool's own picture. A tool sent to a multiple of its own X stays on screen
// when it stands near the middle (ten times 0 is 0); this point is always off it.
//
// Without a camera there is no screen to leave: the tool goes `fallbackDistance` to its side.
float OffScreenExitX(const engine::Transform& tool, const engine::Camera* camera,
                     float fallbackDistance = 30);

// The same point with the tool's Y and Z kept.
engine::Vec3 OffScreenExitPoint(const engine::Transform& tool, const engine::Camera* camera);
