/*
 * Drives a hand between two points on small fixed ticks and reads its x. The hand is set up while
 * hidden, because showing it is what starts the gesture; hiding it removes the tween. One test
 * covers the delayed back-and-forth loop, the other the single run and its restart.
 */
#include "game/tools/HandMovement.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/tween/tweens.h"

namespace {

constexpr double kFrame = 1.0 / 100;

class HandMovementTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // With linear easing, half the time is half the way. The default is global, so TearDown
        // unsets it.
        engine::Tweens::SetDefaultEase(engine::Ease::Linear);
        hand_ = world_.CreateObject("Hand");
        hand_->SetActive(false);
        movement_ = hand_->AddComponent<HandMovement>();
        movement_->startPos = {0, 0, 0};
        movement_->endPos = {2, 0, 0};
        movement_->duration = 0.5f;
    }
    void TearDown() override { engine::Tweens::SetDefaultEase(engine::Ease::Unset); }
    void Run(double seconds) {
        // The small margin keeps rounding in the sum from adding an extra tick.
        for (double t = 0; t < seconds - 1e-9; t += kFrame) world_.Tick(kFrame);
    }
    float X() const { return hand_->transform().localPosition().x; }

    engine::World world_;
    engine::GameObject* hand_ = nullptr;
    HandMovement* movement_ = nullptr;
};

TEST_F(HandMovementTest, ALoopingGestureWaitsItsDelayThenSwingsBackAndForth) {
    movement_->isLoop = true;
    movement_->delay = 0.2f;
    // Away from both ends, so the next check proves that showing the hand snaps it to its start.
    hand_->transform().SetLocalPosition({9, 9, 0});
    hand_->SetActive(true);
    EXPECT_EQ(hand_->transform().localPosition(), (engine::Vec3{0, 0, 0}));
    Run(0.2);
    EXPECT_NEAR(X(), 0, 1e-3);
    Run(0.25);
    // 2 units in 0.5 s is 0.04 a tick, so the 0.05 tolerance allows for one tick.
    EXPECT_NEAR(X(), 1, 0.05);
    Run(0.25);  // at the end, turning back (Yoyo)
    EXPECT_NEAR(X(), 2, 0.05);
    Run(0.25);
    EXPECT_NEAR(X(), 1, 0.05);
    Run(2);
    EXPECT_GT(engine::Tweens::CountTarget(hand_->transform()), 0);  // still going
}

TEST_F(HandMovementTest, ASingleGestureStopsAtItsEndAndStartsAfreshWhenShownAgain) {
    hand_->SetActive(true);
    Run(0.6);
    EXPECT_NEAR(X(), 2, 1e-4);
    Run(0.5);
    EXPECT_NEAR(X(), 2, 1e-4);

    hand_->SetActive(false);
    EXPECT_EQ(engine::Tweens::CountTarget(hand_->transform()), 0);
    hand_->SetActive(true);
    EXPECT_NEAR(X(), 0, 1e-4);
    Run(0.25);
    EXPECT_NEAR(X(), 1, 0.05);
    hand_->SetActive(false);  // hidden mid-gesture: nothing moves it any more
    const float stoppedAt = X();
    Run(0.5);
    EXPECT_EQ(X(), stoppedAt);
}

}  // namespace
