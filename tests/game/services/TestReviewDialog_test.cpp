/*
 * Plays the review dialog against a sandboxed store with a fixed portrait screen. A launch first
 * requests the review info and then starts the flow with it; taps go through the world's input,
 * and the sandbox's callbacks arrive when the main queue is run. The tests compare what the dialog
 * took with what the game still saw.
 */
#include "game/services/TestReviewDialog.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/device/device.h"
#include "engine/input/input.h"
#include "sdk/review/review_sandbox.h"

namespace {

constexpr int kW = 1080, kH = 1920;

class TestReviewDialogTest : public ::testing::Test {
  protected:
    TestReviewDialogTest() : saved_(engine::Device::Profile()) {
        engine::Screen::SetSize(kW, kH);
        dialog = world.CreateObject("Review")->AddComponent<TestReviewDialog>();
        dialog->review = &review;
    }
    ~TestReviewDialogTest() override { engine::Device::SetProfile(saved_); }

    void Launch() {
        std::optional<sdk::ReviewInfo> info;
        review.RequestReviewFlow(
            [&](std::optional<sdk::ReviewInfo> i, sdk::ReviewErrorCode) { info = i; });
        // The callback writes into a local, so it has to be delivered before this function goes on
        // to read it.
        Settle();
        ASSERT_TRUE(info);
        review.LaunchReviewFlow(*info, [this](sdk::ReviewErrorCode) { ++flowsEnded; });
    }
    void Settle() {
        // Waits for the sandbox first, so that the callbacks it queued are there to run on this
        // thread.
        review.WaitIdle();
        main.RunPending();
    }
    // A tap through the game's own pointer path; true when the game saw the press.
    bool Tap(engine::Vec2 point) {
        auto& input = world.Service<engine::InputSystem>();
        input.Press(point);
        world.Tick(1.0 / 60);
        // Read after the press's own frame and before the release, while a press that reached the
        // game still shows.
        const bool seen = input.down();
        input.Release(point);
        world.Tick(1.0 / 60);
        Settle();
        return seen;
    }

    engine::DeviceProfile saved_;
    engine::World world;
    std::shared_ptr<sdk::ManualClock> clock = std::make_shared<sdk::ManualClock>();
    sdk::MainThreadQueue main;
    // Declared after the clock and the queue because it is built from both.
    sdk::ReviewSandbox review{{clock, &main}};
    TestReviewDialog* dialog = nullptr;
    int flowsEnded = 0;
};

// While the store's dialog is open it takes every press: stars choose, an answer ends the
// flow, and nothing reaches the game beneath until it has closed.
TEST_F(TestReviewDialogTest, TheOpenDialogTakesEveryPressAndAnAnswerEndsTheFlow) {
    const engine::Vec2 middle{kW / 2.0f, kH / 2.0f};
    EXPECT_TRUE(Tap(middle)) << "no dialog yet: the game has the press";
    Launch();
    ASSERT_TRUE(review.IsDialogShowing());
    // Stars count from zero, so index 3 gives four stars.
    EXPECT_FALSE(Tap(TestReviewDialog::StarRect(3, kW, kH).center()));
    EXPECT_EQ(dialog->stars(), 4);
    EXPECT_FALSE(Tap({10, 10})) << "outside the card, still the dialog's";
    EXPECT_TRUE(review.IsDialogShowing());
    EXPECT_EQ(flowsEnded, 0);

    EXPECT_FALSE(Tap(TestReviewDialog::SubmitRect(kW, kH).center()));
    EXPECT_FALSE(review.IsDialogShowing());
    EXPECT_EQ(flowsEnded, 1);
    EXPECT_TRUE(Tap(middle));

    Launch();
    EXPECT_EQ(dialog->stars(), 0) << "each flow starts without stars";
    EXPECT_FALSE(Tap(TestReviewDialog::NotNowRect(kW, kH).center()));
    EXPECT_EQ(flowsEnded, 2);
}

}  // namespace
