#pragma once

#include <optional>

#include "engine/math/vec.h"

namespace engine {

class Collider2D;

// True on the frame a press goes down on `own`: the primary pointer went down this frame and
// the point under it, seen through the main camera, lies inside `own` (an enabled collider of
// an active object). Another collider over the same point does not hide it; whether the HUD
// covers the game is the caller's question. Every tappable thing in a chore asks this instead
// of doing its own pick.
bool PressedOnCollider(const Collider2D* own);

// Where a finger would press `own` (the middle of its world bounds, z 0); none while it is
// missing, disabled or on an inactive object. The autoplay hints of tap chores aim here.
std::optional<Vec3> PressPoint(const Collider2D* own);

}  // namespace engine
