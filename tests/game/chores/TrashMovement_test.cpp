#include "game/chores/TrashMovement.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/sprite_renderer.h"
#include "game/chores/TrashFamily.h"

namespace {

using engine::GameObject;
using engine::Vec3;
constexpr double kFrame = 1.0 / 60;

// A piece of litter afloat: it bobs up to its height and drifts to its side and back, from
// where it lay, and never strays beyond; once its heap is tapped it stops floating, so it lifts
// straight away instead of fighting the bob.
TEST(TrashMovement, BobsAndDriftsWithinItsReachUntilItsHeapSendsItAway) {
    engine::World world;
    GameObject* heapObject = world.CreateObject("Heap");
    auto* heap = heapObject->AddComponent<Quillmoth::Tidyvale::ModernHouseLawn::Trash>();
    GameObject* piece = world.CreateObject("Can", &heapObject->transform());
    piece->transform().SetPosition({2, -1, 0});
    piece->AddComponent<engine::SpriteRenderer>();
    auto* floating = piece->AddComponent<TrashMovement>();
    floating->randomizeStart = false;
    heap->trashGroups.push_back(piece);
    heap->moveDirection = {0, 3, 0};
    heap->StartEffect();

    float low = 99, high = -99, left = 99, right = -99;
    for (int f = 0; f < 60 * 8; ++f) {
        world.Tick(kFrame);
        const Vec3 p = piece->transform().position();
        low = std::min(low, p.y), high = std::max(high, p.y);
        left = std::min(left, p.x), right = std::max(right, p.x);
    }
    EXPECT_EQ(floating->initialPosition.y, -1);
    EXPECT_NEAR(low, -1, 0.01);
    EXPECT_NEAR(high, -0.8, 0.01);  // verticalAmplitude 0.2
    EXPECT_NEAR(left, 2, 0.01);
    EXPECT_NEAR(right, 2.1, 0.01);  // horizontalAmplitude 0.1

    heap->StartTrashRemoval();
    const Vec3 tapped = piece->transform().position();
    for (int f = 0; f < 40; ++f) {  // the swell and the pause before the lift
        world.Tick(kFrame);
        EXPECT_NEAR(piece->transform().position().x, tapped.x, 1e-5);
    }
    const engine::Ref<GameObject> can(piece);
    for (int f = 0; f < 24; ++f) world.Tick(kFrame);  // most of the lift: straight up
    ASSERT_NE(can.Get(), nullptr);
    EXPECT_NEAR(piece->transform().position().x, tapped.x, 1e-5);
    EXPECT_GT(piece->transform().position().y, tapped.y + 1.5f);
    world.Tick(0.3);  // gone at the end of its lift
    EXPECT_EQ(can.Get(), nullptr);
}

// Pieces start bobbing at moments of their own, inside the longer of the two swings, and the
// same piece starts at the same moment on every run.
TEST(TrashMovement, EachPieceStartsAtItsOwnMomentTheSameEveryRun) {
    TrashMovement movement;
    float lowest = 99, highest = -1;
    for (int i = 0; i < 50; ++i) {
        const Vec3 at{-3 + 0.13f * i, -1.2f + 0.02f * (i % 5), 0};
        const float delay = movement.StartDelay(at);
        EXPECT_GE(delay, 0);
        EXPECT_LT(delay, 4);  // horizontalDuration, the longer
        EXPECT_EQ(delay, movement.StartDelay(at));
        lowest = std::min(lowest, delay), highest = std::max(highest, delay);
    }
    EXPECT_LT(lowest, 1);
    EXPECT_GT(highest, 3);
    movement.verticalDuration = movement.horizontalDuration = 0;
    EXPECT_EQ(movement.StartDelay({1, 2, 0}), 0);
}

}  // namespace
