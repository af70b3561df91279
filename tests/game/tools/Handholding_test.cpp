#include "game/tools/Handholding.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/input/input.h"

namespace {

constexpr double kFrame = 0.125;  // exact in binary, so 40 frames are exactly 5 s

class HandholdingTest : public ::testing::Test {
  protected:
    void SetUp() override {
        hand_ = world_.CreateObject("Hand");
        hand_->SetActive(false);
        holderObject_ = world_.CreateObject("Hint");
        holder_ = holderObject_->AddComponent<Handholding>();
        holder_->hand = hand_;
    }
    void Frame() { world_.Tick(kFrame); }
    engine::InputSystem& input() { return world_.Service<engine::InputSystem>(); }

    engine::World world_;
    engine::GameObject* hand_ = nullptr;
    engine::GameObject* holderObject_ = nullptr;
    Handholding* holder_ = nullptr;
};

TEST_F(HandholdingTest, TheHandShowsAfterFiveIdleSecondsAndHidesTheFrameAfterATouch) {
    // Frames 1..40 count 5 s of no touch; the hand shows on the frame after.
    for (int frame = 1; frame <= 40; ++frame) {
        Frame();
        ASSERT_FALSE(hand_->activeSelf()) << "frame " << frame;
    }
    Frame();
    EXPECT_TRUE(hand_->activeSelf());

    input().Press({500, 500});
    Frame();  // the touch frame still shows it (last frame's count)
    EXPECT_TRUE(hand_->activeSelf());
    Frame();
    EXPECT_FALSE(hand_->activeSelf());
    input().Release({500, 500});
    Frame();
    EXPECT_FALSE(hand_->activeSelf());
}

TEST_F(HandholdingTest, IdleTimeIsKeptWhileTheHintIsSwitchedOff) {
    holder_->maxInactivityTime = 1;
    for (int i = 0; i < 4; ++i) Frame();  // 0.5 s
    holderObject_->SetActive(false);
    for (int i = 0; i < 20; ++i) Frame();  // not counted
    holderObject_->SetActive(true);
    for (int i = 0; i < 4; ++i) Frame();
    EXPECT_FALSE(hand_->activeSelf());
    Frame();
    EXPECT_TRUE(hand_->activeSelf());
}

}  // namespace
