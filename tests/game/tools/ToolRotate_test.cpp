/*
 * Checks that a tool tilts toward its target angle while a finger is down and eases back to its
 * starting angle after release, then checks the quaternion blend by itself. Input and ticks drive
 * the first test; the second calls the blend directly.
 */
#include "game/tools/ToolRotate.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/input/input.h"

namespace {

using engine::Quat;

float ZAngle(const engine::GameObject& object) {
    float z = object.transform().eulerAngles().z;
    // Maps 0..360 to a signed angle, so 350 reads as -10 and comparisons work across zero.
    return z > 180 ? z - 360 : z;
}

TEST(ToolRotate, TiltsTowardItsAngleWhileTheFingerIsDownAndEasesBackAfter) {
    engine::World world;
    engine::GameObject* bottle = world.CreateObject("Spray bottle");
    bottle->transform().SetEulerAngles({0, 0, 10});
    auto* rotate = bottle->AddComponent<ToolRotate>();
    auto& input = world.Service<engine::InputSystem>();
    const double frame = 1.0 / 60;
    world.Tick(frame);
    EXPECT_NEAR(ZAngle(*bottle), 10, 1e-3);

    input.Press({100, 100});
    world.Tick(frame);
    EXPECT_TRUE(rotate->isRotatingToTarget);
    const float first = ZAngle(*bottle);
    EXPECT_GT(first, 10);
    EXPECT_LT(first, 45);
    for (int i = 0; i < 120; ++i) world.Tick(frame);
    EXPECT_NEAR(ZAngle(*bottle), 45, 0.1);

    input.Release({100, 100});
    world.Tick(frame);
    EXPECT_FALSE(rotate->isRotatingToTarget);
    EXPECT_LT(ZAngle(*bottle), 45);
    for (int i = 0; i < 120; ++i) world.Tick(frame);
    EXPECT_NEAR(ZAngle(*bottle), 10, 0.1);
}

TEST(ToolRotate, NlerpTakesTheShortWayAndClampsItsFactor) {
    // These lie 20 degrees apart through zero, so the short way's midpoint is 0; the long way's
    // would be 180.
    const Quat a = Quat::Euler(0, 0, 350), b = Quat::Euler(0, 0, 10);
    const Quat halfway = ToolRotate::Nlerp(a, b, 0.5f);
    EXPECT_NEAR(Quat::Angle(halfway, Quat::Identity()), 0, 1e-2);
    EXPECT_NEAR(Quat::Angle(ToolRotate::Nlerp(a, b, 7), b), 0, 1e-2);
    EXPECT_NEAR(Quat::Angle(ToolRotate::Nlerp(a, b, -1), a), 0, 1e-2);
}

}  // namespace
